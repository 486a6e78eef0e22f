// Independent blocks with AVX-512: the gather kernels over 16 lanes.
//
// Built with AVX-512 F, BW and VL and called only when the CPU has them.
#if defined(__x86_64__) || defined(__i386__)

#include "core/kernels/x86/Avx512.h"
#include "core/kernels/Kernels.h"
#include "core/kernels/x86/Gather.h"

namespace Twofish::Core::Kernels {

// Fewer than 16 blocks left over go to the 8-lane kernel.
void GatherAvx512Encrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
  Gather<Avx512>::Run<true>(Key, In, Out, Blocks, GatherAvx2Encrypt);
}

void GatherAvx512Decrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
  Gather<Avx512>::Run<false>(Key, In, Out, Blocks, GatherAvx2Decrypt);
}

}  // namespace Twofish::Core::Kernels

#endif
