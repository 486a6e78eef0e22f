// The subkeys and S-boxes by byte shuffles, with AVX2, 32 values of x per vector: for CPUs
// without AVX-512, and free of the lower clock that 512-bit work brings on
// some parts.
//
// Built with -mavx2 and called only when the CPU has it. Everything here
// stays in this file (see Gather.h).
#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include "core/KeyBuild.h"

namespace Twofish::Core::Kernels {
namespace {

struct Avx2 {
  using V = __m256i;
  static constexpr int Lanes = 2;

  static V Table(const std::uint8_t* t) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t)));
  }
  static V Bytes(std::uint32_t b) { return _mm256_set1_epi8(static_cast<char>(b)); }
  static V Load(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
  static void Store(std::uint32_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
  static V Look(V table, V index) { return _mm256_shuffle_epi8(table, index); }
  static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
  static V And(V a, V b) { return _mm256_and_si256(a, b); }
  static V Or(V a, V b) { return _mm256_or_si256(a, b); }
  static V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }
  static V Shr4(V a) { return _mm256_srli_epi16(a, 4); }
  static V Shl4(V a) { return _mm256_slli_epi16(a, 4); }
  static V AddBytes(V a, V b) { return _mm256_add_epi8(a, b); }
  static V Unpack8Lo(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
  static V Unpack8Hi(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
  static V Unpack16Lo(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
  static V Unpack16Hi(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
  static V Unpack32Lo(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
  static V Unpack32Hi(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
};

}  // namespace
}  // namespace Twofish::Core::Kernels

#include "core/kernels/KeyShuffle.h"

namespace Twofish::Core::Kernels {

void SubKeysAvx2(int Pairs, const std::uint32_t* Me, const std::uint32_t* Mo, std::uint32_t* SubKeys) {
  const Shuffler<Avx2> s;
  s.SubKeys(Pairs, Me, Mo, SubKeys);
}

void SBoxesAvx2(int Pairs, const std::uint32_t* L, std::uint32_t* SBox) {
  const Shuffler<Avx2> s;
  s.SBoxes(Pairs, L, SBox);
}

}  // namespace Twofish::Core::Kernels

#endif
