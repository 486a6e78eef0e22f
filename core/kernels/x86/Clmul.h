// The carry-less product of two GHASH elements and its reduction, in 128-bit
// registers, for the files built with PCLMULQDQ. Internal linkage, like the
// kernels.
//
// An element sits in a register as the 128-bit number of a block read
// big-endian: the most significant bit is the coefficient of x^0.
#pragma once

#include <immintrin.h>

namespace Twofish::Core::Kernels {
namespace {

namespace Clmul {

using V = __m128i;

inline V Xor(V a, V b) { return _mm_xor_si128(a, b); }

// The 16 bytes in reverse order: a block to an element and back.
inline V Reversed(V x) {
  return _mm_shuffle_epi8(x, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}

// The 256-bit sum of products as its low, middle (shifted up 64) and high
// parts.
struct Wide {
  V Lo = _mm_setzero_si128();
  V Mid = _mm_setzero_si128();
  V Hi = _mm_setzero_si128();
};

inline void Accumulate(Wide& w, V x, V h) {
  w.Lo = Xor(w.Lo, _mm_clmulepi64_si128(x, h, 0x00));
  w.Hi = Xor(w.Hi, _mm_clmulepi64_si128(x, h, 0x11));
  w.Mid = Xor(w.Mid, Xor(_mm_clmulepi64_si128(x, h, 0x01), _mm_clmulepi64_si128(x, h, 0x10)));
}

// x >> n as one 128-bit number, 0 < n < 64.
template <int N>
V ShiftRight(V x) {
  return _mm_or_si128(_mm_srli_epi64(x, N), _mm_slli_epi64(_mm_srli_si128(x, 8), 64 - N));
}

// The product of the reflected elements is the reflected true product
// shifted right by one; shifted back, the upper half holds x^0..x^127 and the
// lower half x^128..x^255, which folds down as x^128 = x^7 + x^2 + x + 1: the
// bits that the fold pushes past x^127 fold once more, into the lower half's
// top word, before the fold.
inline V Reduce(const Wide& w) {
  V low = Xor(w.Lo, _mm_slli_si128(w.Mid, 8));
  V high = Xor(w.Hi, _mm_srli_si128(w.Mid, 8));
  const V lowTop = _mm_srli_epi64(low, 63), highTop = _mm_srli_epi64(high, 63);
  high = _mm_or_si128(_mm_or_si128(_mm_slli_epi64(high, 1), _mm_slli_si128(highTop, 8)), _mm_srli_si128(lowTop, 8));
  low = _mm_or_si128(_mm_slli_epi64(low, 1), _mm_slli_si128(lowTop, 8));
  const V over = Xor(Xor(_mm_slli_epi64(low, 63), _mm_slli_epi64(low, 62)), _mm_slli_epi64(low, 57));
  low = Xor(low, _mm_slli_si128(over, 8));
  const V fold = Xor(Xor(low, ShiftRight<1>(low)), Xor(ShiftRight<2>(low), ShiftRight<7>(low)));
  return Xor(high, fold);
}

}  // namespace Clmul

}  // namespace
}  // namespace Twofish::Core::Kernels
