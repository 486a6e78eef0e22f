// GHASH with PCLMULQDQ: eight blocks, each times its own power of H, summed
// before one reduction. Built with PCLMULQDQ and SSSE3; called only when the
// CPU has them.
#if defined(__x86_64__) || defined(__i386__)

#include <cstddef>
#include <cstdint>

#include "core/kernels/Kernels.h"
#include "core/kernels/x86/Clmul.h"

namespace Twofish::Core::Kernels {
namespace {

using Clmul::V;

V Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
V Power(const HashKey& Key, std::size_t i) { return _mm_load_si128(reinterpret_cast<const V*>(Key.Powers[i])); }

// Y = (Y ^ X0) H^n ^ X1 H^(n-1) ^ ... ^ X(n-1) H, n <= 32.
V Fold(const HashKey& Key, V y, const std::uint8_t* Data, std::size_t n) {
  Clmul::Wide w;
  for (std::size_t j = 0; j < n; ++j) {
    V x = Clmul::Reversed(Load(Data + 16 * j));
    if (j == 0) x = Clmul::Xor(x, y);
    Clmul::Accumulate(w, x, Power(Key, HashPowers - n + j));
  }
  return Clmul::Reduce(w);
}

}  // namespace

void GhashPclmulAbsorb(const HashKey& Key, std::uint8_t Y[16], const std::uint8_t* Data, std::size_t Blocks) {
  V y = Clmul::Reversed(Load(Y));
  for (; Blocks >= 8; Blocks -= 8, Data += 128) y = Fold(Key, y, Data, 8);
  if (Blocks > 0) y = Fold(Key, y, Data, Blocks);
  _mm_storeu_si128(reinterpret_cast<V*>(Y), Clmul::Reversed(y));
}

}  // namespace Twofish::Core::Kernels

#endif
