// The AVX-512 operations the vector kernels are written in, for the files
// built with AVX-512 F and BW. Internal linkage, like the kernels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/x86/Avx512Intrinsics.h"

namespace Twofish::Core::Kernels {
namespace {

struct Avx512 {
  using V = __m512i;
  static constexpr std::size_t Lanes = 16;

  struct Bytes {
    V b0, b1, b2, b3;
  };

  static V X(V a, V b) { return _mm512_xor_si512(a, b); }
  static V X3(V a, V b, V c) { return _mm512_ternarylogic_epi32(a, b, c, 0x96); }
  static V And(V a, V b) { return _mm512_and_si512(a, b); }
  static V Add(V a, V b) { return _mm512_add_epi32(a, b); }
  static V Rol1(V a) { return _mm512_rol_epi32(a, 1); }
  static V Ror1(V a) { return _mm512_ror_epi32(a, 1); }
  // Shifts each 16-bit half right by four: the high nibble of every byte
  // lands in its low nibble, under bits of the byte above.
  static V High4(V a) { return _mm512_srli_epi16(a, 4); }
  // Shifts of 16-bit halves, which is as fine as the ISA goes.
  static V Shl3(V a) { return _mm512_slli_epi16(a, 3); }
  static V Shr1(V a) { return _mm512_srli_epi16(a, 1); }
  // (a & m) ^ c.
  static V AndX(V a, V m, V c) { return _mm512_ternarylogic_epi32(a, m, c, 0x6A); }
  static V Splat(std::uint32_t k) { return _mm512_set1_epi32(static_cast<int>(k)); }
  static V Load(const std::uint8_t* p) { return _mm512_loadu_si512(p); }
  static void Store(std::uint8_t* p, V v) { _mm512_storeu_si512(p, v); }
  // The first Words (1 to 16) words only; masked-off words are zero on load
  // and not touched on store, and their memory is not accessed at all.
  static __mmask16 FirstWords(std::size_t Words) { return static_cast<__mmask16>((1u << Words) - 1); }
  static V LoadPart(const std::uint8_t* p, std::size_t Words) { return _mm512_maskz_loadu_epi32(FirstWords(Words), p); }
  static void StorePart(std::uint8_t* p, V v, std::size_t Words) { _mm512_mask_storeu_epi32(p, FirstWords(Words), v); }
  static V Look(const std::uint32_t* s, V b) { return _mm512_i32gather_epi32(b, s, 8); }

  // Sixteen bytes repeated in every 128-bit lane, and the in-lane byte
  // shuffle that looks Index up in them.
  static V Row(const std::uint8_t* p) {
    return _mm512_broadcast_i32x4(_mm_load_si128(reinterpret_cast<const __m128i*>(p)));
  }
  static V Shuffle(V Table, V Index) { return _mm512_shuffle_epi8(Table, Index); }

  // Byte j of each word, by the in-lane byte shuffle: index 4w + j picks byte
  // j of word w of the lane, 0x80 gives zero.
  static V Picker(int j) {
    const int z = static_cast<int>(0x80808000u);
    return _mm512_broadcast_i32x4(_mm_setr_epi32(z | j, z | (4 + j), z | (8 + j), z | (12 + j)));
  }

  // Bytes 1 and 2 by one shuffle each rather than a shift and a mask.
  static Bytes Split(V x) {
    const V m = _mm512_set1_epi32(0xFF);
    return {_mm512_and_si512(x, m), _mm512_shuffle_epi8(x, Picker(1)), _mm512_shuffle_epi8(x, Picker(2)),
            _mm512_srli_epi32(x, 24)};
  }

  // Sixteen blocks, four to a vector, become four vectors of one word each;
  // the same shuffle takes them back. Within each 128-bit lane it is the
  // transpose of four words by four.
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
