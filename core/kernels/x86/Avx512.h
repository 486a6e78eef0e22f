// The AVX-512 operations the vector kernels are written in, for the files
// built with AVX-512 F, BW and VL. Internal linkage, like the kernels.
//
// The names and their meaning are those of Avx2.h: Words 32-bit words, or
// Lanes 16-byte lanes, to a vector.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/kernels/x86/Intrinsics.h"

namespace Twofish::Core::Kernels {
namespace {

struct Avx512 {
  using V = __m512i;
  static constexpr std::size_t Words = 16;
  static constexpr int Lanes = 4;

  struct ByteVectors {
    V b0, b1, b2, b3;
  };

  static V Xor(V a, V b) { return _mm512_xor_si512(a, b); }
  static V Xor3(V a, V b, V c) { return _mm512_ternarylogic_epi32(a, b, c, 0x96); }
  static V And(V a, V b) { return _mm512_and_si512(a, b); }
  static V Or(V a, V b) { return _mm512_or_si512(a, b); }
  static V AndNot(V a, V b) { return _mm512_andnot_si512(a, b); }
  static V AndXor(V a, V m, V c) { return _mm512_ternarylogic_epi32(a, m, c, 0x6A); }
  static V Add32(V a, V b) { return _mm512_add_epi32(a, b); }
  static V Sub32(V a, V b) { return _mm512_sub_epi32(a, b); }
  static V Add8(V a, V b) { return _mm512_add_epi8(a, b); }
  static V Rol1(V a) { return _mm512_rol_epi32(a, 1); }
  static V Ror1(V a) { return _mm512_ror_epi32(a, 1); }
  // The high nibble of every byte lands in its low nibble, under bits of the
  // byte above.
  static V Shr4(V a) { return _mm512_srli_epi16(a, 4); }
  static V Shl4(V a) { return _mm512_slli_epi16(a, 4); }
  static V Shl3(V a) { return _mm512_slli_epi16(a, 3); }
  static V Shr1(V a) { return _mm512_srli_epi16(a, 1); }
  static V Splat32(std::uint32_t k) { return _mm512_set1_epi32(static_cast<int>(k)); }
  static V Splat8(std::uint32_t b) { return _mm512_set1_epi8(static_cast<char>(b)); }
  static V Load(const void* p) { return _mm512_loadu_si512(p); }
  static void Store(void* p, V v) { _mm512_storeu_si512(p, v); }
  // The first Count (1 to 16) words only; the words masked off are zero on
  // load and left alone on store, and their memory is not accessed at all.
  static __mmask16 FirstWords(std::size_t Count) { return static_cast<__mmask16>((1u << Count) - 1); }
  static V LoadPart(const void* p, std::size_t Count) { return _mm512_maskz_loadu_epi32(FirstWords(Count), p); }
  static void StorePart(void* p, V v, std::size_t Count) { _mm512_mask_storeu_epi32(p, FirstWords(Count), v); }

  static V Gather(const std::uint32_t* s, V Index) { return _mm512_i32gather_epi32(Index, s, 8); }

  static V Row(const std::uint8_t* p) {
    return _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }
  static V Shuffle(V Table, V Index) { return _mm512_shuffle_epi8(Table, Index); }

  static V Unpack8Lo(V a, V b) { return _mm512_unpacklo_epi8(a, b); }
  static V Unpack8Hi(V a, V b) { return _mm512_unpackhi_epi8(a, b); }
  static V Unpack16Lo(V a, V b) { return _mm512_unpacklo_epi16(a, b); }
  static V Unpack16Hi(V a, V b) { return _mm512_unpackhi_epi16(a, b); }
  static V Unpack32Lo(V a, V b) { return _mm512_unpacklo_epi32(a, b); }
  static V Unpack32Hi(V a, V b) { return _mm512_unpackhi_epi32(a, b); }

  // Byte j of each word, by the in-lane byte shuffle: index 4w + j picks byte
  // j of word w of the lane, 0x80 gives zero.
  static V Picker(int j) {
    const int z = static_cast<int>(0x80808000u);
    return _mm512_broadcast_i32x4(_mm_setr_epi32(z | j, z | (4 + j), z | (8 + j), z | (12 + j)));
  }

  // Bytes 1 and 2 by one shuffle each rather than a shift and a mask.
  static ByteVectors Split(V x) {
    const V m = _mm512_set1_epi32(0xFF);
    return {_mm512_and_si512(x, m), _mm512_shuffle_epi8(x, Picker(1)), _mm512_shuffle_epi8(x, Picker(2)),
            _mm512_srli_epi32(x, 24)};
  }

  // Sixteen blocks, four to a vector, become four vectors of one word each;
  // the same shuffle takes them back. Within each lane it is the transpose of
  // four words by four.
  static void Transpose(V& a, V& b, V& c, V& d) {
    const V t0 = _mm512_unpacklo_epi32(a, b);
    const V t1 = _mm512_unpackhi_epi32(a, b);
    const V t2 = _mm512_unpacklo_epi32(c, d);
    const V t3 = _mm512_unpackhi_epi32(c, d);
    a = _mm512_unpacklo_epi64(t0, t2);
    b = _mm512_unpackhi_epi64(t0, t2);
    c = _mm512_unpacklo_epi64(t1, t3);
    d = _mm512_unpackhi_epi64(t1, t3);
  }
};

}  // namespace
}  // namespace Twofish::Core::Kernels
