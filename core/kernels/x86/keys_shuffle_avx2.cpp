// The subkeys and S-boxes by byte shuffles, with AVX2, 32 values of x per vector: for CPUs
// without AVX-512, and free of the lower clock that 512-bit work brings on
// some parts.
//
// Built with -mavx2 and called only when the CPU has it. Everything here
// stays in this file (see Gather.h).
#if defined(__x86_64__) || defined(__i386__)

#include "core/kernels/x86/Avx2.h"
#include "core/kernels/Kernels.h"
#include "core/kernels/x86/KeyShuffle.h"

namespace Twofish::Core::Kernels {

void KeysShuffleAvx2SubKeys(int Pairs, const std::uint32_t* Me, const std::uint32_t* Mo, std::uint32_t* SubKeys) {
  const Shuffler<Avx2> s;
  s.SubKeys(Pairs, Me, Mo, SubKeys);
}

void KeysShuffleAvx2SBoxes(int Pairs, const std::uint32_t* L, std::uint32_t* SBox) {
  const Shuffler<Avx2> s;
  s.SBoxes(Pairs, L, SBox);
}

}  // namespace Twofish::Core::Kernels

#endif
