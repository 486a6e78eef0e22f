// The AVX2 operations the vector kernels are written in, for the files built
// with AVX2. Internal linkage, like the kernels.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

namespace Twofish::Core::Kernels {
namespace {

// Wraps 256-bit integer intrinsics as stateless static operations on eight 32-bit words at once.
// Blocks enter through Load, Transpose regroups them by word position, and Split turns words into
// byte indexes that Look can gather with. Row and Shuffle give a second lookup route, through
// sixteen-entry byte tables held in registers.
struct Avx2 {
  using V = __m256i;
  static constexpr std::size_t Lanes = 8;

  struct Bytes {
    V b0, b1, b2, b3;
  };

  static V X(V a, V b) { return _mm256_xor_si256(a, b); }
  static V X3(V a, V b, V c) { return _mm256_xor_si256(_mm256_xor_si256(a, b), c); }
  static V And(V a, V b) { return _mm256_and_si256(a, b); }
  static V Add(V a, V b) { return _mm256_add_epi32(a, b); }
  // AVX2 has no 32-bit rotate, so two opposite shifts are joined.
  static V Rol1(V a) { return _mm256_or_si256(_mm256_slli_epi32(a, 1), _mm256_srli_epi32(a, 31)); }
  static V Ror1(V a) { return _mm256_or_si256(_mm256_srli_epi32(a, 1), _mm256_slli_epi32(a, 31)); }
  // Bits cross byte borders: 0xCDAB becomes 0x0CDA, so mask with 0x0F before using the result as
  // nibbles.
  static V High4(V a) { return _mm256_srli_epi16(a, 4); }
  static V Shl3(V a) { return _mm256_slli_epi16(a, 3); }
  static V Shr1(V a) { return _mm256_srli_epi16(a, 1); }
  static V AndX(V a, V m, V c) { return _mm256_xor_si256(_mm256_and_si256(a, m), c); }
  static V Splat(std::uint32_t k) { return _mm256_set1_epi32(static_cast<int>(k)); }
  static V Load(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
  static void Store(std::uint8_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
  static V Look(const std::uint32_t* s, V b) {
    // Scale 8 steps two words per index, so b = 3 reads s[6]; the table's entries must be two
    // words apart.
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(s), b, 8);
  }

  static V Row(const std::uint8_t* p) {
    // This load is the aligned one: p must be 16-byte aligned, or it may fault.
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(p)));
  }
  static V Shuffle(V Table, V Index) { return _mm256_shuffle_epi8(Table, Index); }

  static Bytes Split(V x) {
    const V m = _mm256_set1_epi32(0xFF);
    // The top byte needs no mask, as the shift fills with zeros.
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
    // With blocks 0 and 1 in a, 2 and 3 in b, and so on, a ends as word 0 of blocks 0, 2, 4, 6, 1,
    // 3, 5, 7.
    a = _mm256_unpacklo_epi64(t0, t2);
    b = _mm256_unpackhi_epi64(t0, t2);
    c = _mm256_unpacklo_epi64(t1, t3);
    d = _mm256_unpackhi_epi64(t1, t3);
  }
};

}  // namespace
}  // namespace Twofish::Core::Kernels
