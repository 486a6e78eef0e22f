// XTS's tweaks four to a register, and whitening values added and sums of
// blocks taken 64 bytes at a time, with AVX-512 F, BW and VL: no branch and
// no address depends on the tweak or the data (a short end is a masked load
// or store). Built with AVX-512 F,
// BW and VL; called only when the CPU has them.
#if defined(__x86_64__) || defined(__i386__)

#include <cstddef>
#include <cstdint>

#include "core/kernels/Kernels.h"

#include "core/kernels/x86/Intrinsics.h"

namespace Twofish::Core::Kernels {
namespace {

using V = __m512i;

// Each block, as [low word, high word], times x^8: shifted up by eight bits
// across its two words, the eight bits shifted out of the high word coming
// back into the low one as their product with x^7 + x^2 + x + 1 (at most 15
// bits, so no further reduction).
V TimesX8(V t) {
  const V out = _mm512_shuffle_epi32(_mm512_srli_epi64(t, 56), _MM_PERM_BADC);  // [high >> 56, low >> 56]
  const V reduce = _mm512_ternarylogic_epi64(out, _mm512_slli_epi64(out, 1), _mm512_slli_epi64(out, 2), 0x96);
  const V low = _mm512_xor_si512(reduce, _mm512_slli_epi64(out, 7));
  return _mm512_xor_si512(_mm512_slli_epi64(t, 8), _mm512_mask_blend_epi64(0xAA, low, out));
}

// The tweak times x, in two words.
void Double(std::uint64_t& Low, std::uint64_t& High) {
  const std::uint64_t reduce = (0 - (High >> 63)) & 0x87;
  High = High << 1 | Low >> 63;
  Low = Low << 1 ^ reduce;
}

}  // namespace

// Two registers of four tweaks each, both times x^8 a step: two chains, so
// that neither waits on the other.
void WhiteningAvx512Tweaks(std::uint64_t Low, std::uint64_t High, std::uint8_t* Out, std::size_t N) {
  long long w[16];
  for (int i = 0; i < 8; ++i, Double(Low, High)) {
    w[2 * i] = static_cast<long long>(Low);
    w[2 * i + 1] = static_cast<long long>(High);
  }
  V t0 = _mm512_loadu_si512(w), t1 = _mm512_loadu_si512(w + 8);
  for (; N >= 8; N -= 8, Out += 128) {
    _mm512_storeu_si512(Out, t0);
    _mm512_storeu_si512(Out + 64, t1);
    t0 = TimesX8(t0);
    t1 = TimesX8(t1);
  }
  if (N >= 4) {
    _mm512_storeu_si512(Out, t0);
    t0 = t1;
    N -= 4;
    Out += 64;
  }
  if (N > 0) _mm512_mask_storeu_epi64(Out, static_cast<__mmask8>((1u << (2 * N)) - 1), t0);
}

void WhiteningAvx512Add(std::uint8_t* Out, const std::uint8_t* In, const std::uint8_t* Values, std::size_t Bytes) {
  for (; Bytes >= 64; Bytes -= 64, Out += 64, In += 64, Values += 64)
    _mm512_storeu_si512(Out, _mm512_xor_si512(_mm512_loadu_si512(In), _mm512_loadu_si512(Values)));
  if (Bytes > 0) {
    const __mmask64 m = _cvtu64_mask64(~std::uint64_t{0} >> (64 - Bytes));
    _mm512_mask_storeu_epi8(Out, m, _mm512_xor_si512(_mm512_maskz_loadu_epi8(m, In), _mm512_maskz_loadu_epi8(m, Values)));
  }
}

void WhiteningAvx512Sum(const std::uint8_t* Data, std::size_t N, std::uint8_t Sum[16]) {
  V s = _mm512_zextsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Sum)));
  for (; N >= 4; N -= 4, Data += 64) s = _mm512_xor_si512(s, _mm512_loadu_si512(Data));
  if (N > 0) s = _mm512_xor_si512(s, _mm512_maskz_loadu_epi64(static_cast<__mmask8>((1u << (2 * N)) - 1), Data));
  const __m256i h = _mm256_xor_si256(_mm512_castsi512_si256(s), _mm512_extracti64x4_epi64(s, 1));
  const __m128i q = _mm_xor_si128(_mm256_castsi256_si128(h), _mm256_extracti128_si256(h, 1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(Sum), q);
}

}  // namespace Twofish::Core::Kernels

#endif
