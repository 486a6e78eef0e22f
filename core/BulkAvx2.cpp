// Independent blocks with AVX2: the gather kernels over 8 lanes.
//
// Built with -mavx2 and called only when the CPU has it.
#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include "core/BulkKernels.h"

namespace Twofish::Core::Kernels {
namespace {

struct Avx2 {
  using V = __m256i;
  static constexpr std::size_t Lanes = 8;

  struct Bytes {
    V b0, b1, b2, b3;
  };

  static V X(V a, V b) { return _mm256_xor_si256(a, b); }
  static V Add(V a, V b) { return _mm256_add_epi32(a, b); }
  static V Rol1(V a) { return _mm256_or_si256(_mm256_slli_epi32(a, 1), _mm256_srli_epi32(a, 31)); }
  static V Ror1(V a) { return _mm256_or_si256(_mm256_srli_epi32(a, 1), _mm256_slli_epi32(a, 31)); }
  static V Splat(std::uint32_t k) { return _mm256_set1_epi32(static_cast<int>(k)); }
  static V Load(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
  static void Store(std::uint8_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
  static V Look(const std::uint32_t* s, V b) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(s), b, 8);
  }

  static Bytes Split(V x) {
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

#include "core/GatherKernel.h"

namespace Twofish::Core::Kernels {

void Avx2Encrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
  Gather<Avx2>::Run<true>(Key, In, Out, Blocks, PortableEncrypt);
}

void Avx2Decrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
  Gather<Avx2>::Run<false>(Key, In, Out, Blocks, PortableDecrypt);
}

}  // namespace Twofish::Core::Kernels

#endif
