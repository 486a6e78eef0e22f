// Independent blocks with AVX-512: the gather kernels over 16 lanes.
//
// Built with -mavx512f -mavx512bw and called only when the CPU has them.
#if defined(__x86_64__) || defined(__i386__)

#include "core/Avx512Intrinsics.h"
#include "core/BulkKernels.h"

namespace Twofish::Core::Kernels {
namespace {

struct Avx512 {
  using V = __m512i;
  static constexpr std::size_t Lanes = 16;

  struct Bytes {
    V b0, b1, b2, b3;
  };

  static V X(V a, V b) { return _mm512_xor_si512(a, b); }
  static V Add(V a, V b) { return _mm512_add_epi32(a, b); }
  static V Rol1(V a) { return _mm512_rol_epi32(a, 1); }
  static V Ror1(V a) { return _mm512_ror_epi32(a, 1); }
  static V Splat(std::uint32_t k) { return _mm512_set1_epi32(static_cast<int>(k)); }
  static V Load(const std::uint8_t* p) { return _mm512_loadu_si512(p); }
  static void Store(std::uint8_t* p, V v) { _mm512_storeu_si512(p, v); }
  static V Look(const std::uint32_t* s, V b) { return _mm512_i32gather_epi32(b, s, 8); }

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
  // the same shuffle takes them back.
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

#include "core/GatherKernel.h"

namespace Twofish::Core::Kernels {

// Fewer than 16 blocks left over go to the 8-lane kernel.
void Avx512Encrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
  Gather<Avx512>::Run<true>(Key, In, Out, Blocks, Avx2Encrypt);
}

void Avx512Decrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
  Gather<Avx512>::Run<false>(Key, In, Out, Blocks, Avx2Decrypt);
}

}  // namespace Twofish::Core::Kernels

#endif
