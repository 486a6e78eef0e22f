// The subkeys and S-boxes by byte shuffles, with AVX-512, 64 values of x per vector.
//
// Built with AVX-512 F, BW and VL and called only when the CPU has them.
// Everything here stays in this file (see Gather.h).
#if defined(__x86_64__) || defined(__i386__)

#include "core/kernels/x86/Avx512.h"
#include "core/kernels/Kernels.h"
#include "core/kernels/x86/KeyShuffle.h"

namespace Twofish::Core::Kernels {

void KeysShuffleAvx512SubKeys(int Pairs, const std::uint32_t* Me, const std::uint32_t* Mo, std::uint32_t* SubKeys) {
  const Shuffler<Avx512> s;
  s.SubKeys(Pairs, Me, Mo, SubKeys);
}

void KeysShuffleAvx512SBoxes(int Pairs, const std::uint32_t* L, std::uint32_t* SBox) {
  const Shuffler<Avx512> s;
  s.SBoxes(Pairs, L, SBox);
}

}  // namespace Twofish::Core::Kernels

#endif
