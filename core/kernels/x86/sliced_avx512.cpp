// Independent blocks with AVX-512 byte shuffles: the S-boxes computed, 32
// blocks at a time, in time that depends on neither key nor data.
//
// Built with AVX-512 F, BW and VL and called only when the CPU has them.
#if defined(__x86_64__) || defined(__i386__)

#include "core/kernels/x86/Avx512.h"
#include "core/kernels/Kernels.h"
#include "core/kernels/x86/Sliced.h"

namespace Twofish::Core::Kernels {

void SlicedAvx512Encrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
  Sliced<Avx512>::Run<true>(Key, In, Out, Blocks, SlicedAvx2Encrypt);
}

void SlicedAvx512Decrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
  Sliced<Avx512>::Run<false>(Key, In, Out, Blocks, SlicedAvx2Decrypt);
}

}  // namespace Twofish::Core::Kernels

#endif
