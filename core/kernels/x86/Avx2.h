// The AVX2 operations the vector kernels are written in, for the files built
// with AVX2. Internal linkage, like the kernels.
//
// A vector is Words 32-bit words, or Lanes 16-byte lanes: byte shuffles and
// unpacks work within a lane. The shifts of 4, 3 and 1 bits are of 16-bit
// halves, as fine as the instruction set goes.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

namespace Twofish::Core::Kernels {
namespace {

struct Avx2 {
  using V = __m256i;
  static constexpr std::size_t Words = 8;
  static constexpr int Lanes = 2;

  // The four bytes of every word, each in the low byte of its own vector.
  struct ByteVectors {
    V b0, b1, b2, b3;
  };

  static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
  static V Xor3(V a, V b, V c) { return _mm256_xor_si256(_mm256_xor_si256(a, b), c); }
  static V And(V a, V b) { return _mm256_and_si256(a, b); }
  static V Or(V a, V b) { return _mm256_or_si256(a, b); }
  static V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }
  // (a & m) ^ c.
  static V AndXor(V a, V m, V c) { return _mm256_xor_si256(_mm256_and_si256(a, m), c); }
  static V Add32(V a, V b) { return _mm256_add_epi32(a, b); }
  static V Sub32(V a, V b) { return _mm256_sub_epi32(a, b); }
  static V Add8(V a, V b) { return _mm256_add_epi8(a, b); }
  static V Rol1(V a) { return _mm256_or_si256(_mm256_slli_epi32(a, 1), _mm256_srli_epi32(a, 31)); }
  static V Ror1(V a) { return _mm256_or_si256(_mm256_srli_epi32(a, 1), _mm256_slli_epi32(a, 31)); }
  static V Shr4(V a) { return _mm256_srli_epi16(a, 4); }
  static V Shl4(V a) { return _mm256_slli_epi16(a, 4); }
  static V Shl3(V a) { return _mm256_slli_epi16(a, 3); }
  static V Shr1(V a) { return _mm256_srli_epi16(a, 1); }
  static V Splat32(std::uint32_t k) { return _mm256_set1_epi32(static_cast<int>(k)); }
  static V Splat8(std::uint32_t b) { return _mm256_set1_epi8(static_cast<char>(b)); }
  static V Load(const void* p) { return _mm256_loadu_si256(static_cast<const V*>(p)); }
  static void Store(void* p, V v) { _mm256_storeu_si256(static_cast<V*>(p), v); }

  // Word 2i of s for every word i of the index.
  static V Gather(const std::uint32_t* s, V Index) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(s), Index, 8);
  }

  // Sixteen bytes repeated in every lane, and the in-lane byte shuffle that
  // looks Index up in them.
  static V Row(const std::uint8_t* p) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }
  static V Shuffle(V Table, V Index) { return _mm256_shuffle_epi8(Table, Index); }

  static V Unpack8Lo(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
  static V Unpack8Hi(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
  static V Unpack16Lo(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
  static V Unpack16Hi(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
  static V Unpack32Lo(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
  static V Unpack32Hi(V a, V b) { return _mm256_unpackhi_epi32(a, b); }

  static ByteVectors Split(V x) {
    const V m = _mm256_set1_epi32(0xFF);
    return {_mm256_and_si256(x, m), _mm256_and_si256(_mm256_srli_epi32(x, 8), m),
            _mm256_and_si256(_mm256_srli_epi32(x, 16), m), _mm256_srli_epi32(x, 24)};
  }

  // Eight blocks, two to a vector, become four vectors of one word each; the
  // same shuffle takes them back.
  static void Transpose(V& a, V& b, V& c, V& d) {
    const V t0 = _mm256_unpacklo_epi32(a, b);
    const V t1 = _mm256_unpackhi_epi32(a, b);
    const V t2 = _mm256_unpacklo_epi32(c, d);
    const V t3 = _mm256_unpackhi_epi32(c, d);
    a = _mm256_unpacklo_epi64(t0, t2);
    b = _mm256_unpackhi_epi64(t0, t2);
    c = _mm256_unpacklo_epi64(t1, t3);
    d = _mm256_unpackhi_epi64(t1, t3);
  }
};

}  // namespace
}  // namespace Twofish::Core::Kernels
