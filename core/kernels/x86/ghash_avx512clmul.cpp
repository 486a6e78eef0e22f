// GHASH with VPCLMULQDQ on AVX-512 registers: four blocks a register, 32
// blocks, each times its own power of H, summed before one reduction, which
// is what waits on the hash before: the longer the run, the less the hash
// waits. A last run short of 32 is loaded under masks, so the absent blocks
// and powers are zeros. Built with AVX-512 F, BW and VL, PCLMULQDQ and
// VPCLMULQDQ; called only when the CPU has them.
#if defined(__x86_64__) || defined(__i386__)

#include <cstddef>
#include <cstdint>

#include "core/kernels/x86/Intrinsics.h"

#include "core/kernels/Kernels.h"
#include "core/kernels/x86/Clmul.h"

namespace Twofish::Core::Kernels {
namespace {

using Z = __m512i;

Z Reversed(Z x) {
  const Z order = _mm512_broadcast_i32x4(_mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
  return _mm512_shuffle_epi8(x, order);
}

// The four lanes summed into one.
Clmul::V Lanes(Z x) {
  const __m256i half = _mm256_xor_si256(_mm512_castsi512_si256(x), _mm512_extracti64x4_epi64(x, 1));
  return _mm_xor_si128(_mm256_castsi256_si128(half), _mm256_extracti128_si256(half, 1));
}

struct Sums {
  Z Lo = _mm512_setzero_si512();
  Z Mid = _mm512_setzero_si512();
  Z Hi = _mm512_setzero_si512();

  void Add(Z x, Z h) {
    Lo = _mm512_xor_si512(Lo, _mm512_clmulepi64_epi128(x, h, 0x00));
    Hi = _mm512_xor_si512(Hi, _mm512_clmulepi64_epi128(x, h, 0x11));
    Mid = _mm512_xor_si512(
        Mid, _mm512_xor_si512(_mm512_clmulepi64_epi128(x, h, 0x01), _mm512_clmulepi64_epi128(x, h, 0x10)));
  }

  Clmul::V Reduced() const {
    Clmul::Wide w;
    w.Lo = Lanes(Lo);
    w.Mid = Lanes(Mid);
    w.Hi = Lanes(Hi);
    return Clmul::Reduce(w);
  }
};

constexpr std::size_t Run = HashPowers;

// Y = (Y ^ X0) H^32 ^ X1 H^31 ^ ... ^ X31 H.
Clmul::V Whole(const HashKey& Key, Clmul::V y, const std::uint8_t* Data) {
  Sums s;
  for (std::size_t q = 0; q < Run / 4; ++q) {
    Z x = Reversed(_mm512_loadu_si512(Data + 64 * q));
    if (q == 0) x = _mm512_xor_si512(x, _mm512_zextsi128_si512(y));
    s.Add(x, _mm512_load_si512(Key.Powers[4 * q]));
  }
  return s.Reduced();
}

// The same for n < 32 blocks, with H^n .. H.
Clmul::V Fewer(const HashKey& Key, Clmul::V y, const std::uint8_t* Data, std::size_t n) {
  Sums s;
  const std::uint64_t* powers = Key.Powers[Run - n];
  for (std::size_t q = 0; 4 * q < n; ++q) {
    const std::size_t count = n - 4 * q < 4 ? n - 4 * q : 4;
    const __mmask8 m = static_cast<__mmask8>((1u << (2 * count)) - 1);
    Z x = Reversed(_mm512_maskz_loadu_epi64(m, Data + 64 * q));
    if (q == 0) x = _mm512_xor_si512(x, _mm512_zextsi128_si512(y));
    s.Add(x, _mm512_maskz_loadu_epi64(m, powers + 8 * q));
  }
  return s.Reduced();
}

}  // namespace

void GhashAvx512ClmulAbsorb(const HashKey& Key, std::uint8_t Y[16], const std::uint8_t* Data, std::size_t Blocks) {
  Clmul::V y = Clmul::Reversed(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Y)));
  for (; Blocks >= Run; Blocks -= Run, Data += 16 * Run) y = Whole(Key, y, Data);
  if (Blocks > 0) y = Fewer(Key, y, Data, Blocks);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(Y), Clmul::Reversed(y));
}

}  // namespace Twofish::Core::Kernels

#endif
