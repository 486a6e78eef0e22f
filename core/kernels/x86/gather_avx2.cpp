// Independent blocks with AVX2: the gather kernels over 8 lanes.
//
// Built with -mavx2 and called only when the CPU has it.
#if defined(__x86_64__) || defined(__i386__)

#include "core/kernels/x86/Avx2.h"
#include "core/kernels/Kernels.h"
#include "core/kernels/x86/Gather.h"

namespace Twofish::Core::Kernels {

void GatherAvx2Encrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
  Gather<Avx2>::Run<true>(Key, In, Out, Blocks, TablesEncrypt);
}

void GatherAvx2Decrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
  Gather<Avx2>::Run<false>(Key, In, Out, Blocks, TablesDecrypt);
}

}  // namespace Twofish::Core::Kernels

#endif
