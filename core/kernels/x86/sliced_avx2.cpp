// Independent blocks with AVX2 byte shuffles: the S-boxes computed, 16
// blocks at a time, in time that depends on neither key nor data.
//
// Built with -mavx2 and called only when the CPU has it.
#if defined(__x86_64__) || defined(__i386__)

#include "core/kernels/x86/Avx2.h"
#include "core/kernels/Kernels.h"
#include "core/kernels/x86/Sliced.h"

namespace Twofish::Core::Kernels {

void SlicedAvx2Encrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
  Sliced<Avx2>::Run<true>(Key, In, Out, Blocks, TablesEncrypt);
}

void SlicedAvx2Decrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
  Sliced<Avx2>::Run<false>(Key, In, Out, Blocks, TablesDecrypt);
}

}  // namespace Twofish::Core::Kernels

#endif
