// The OCB and XTS helpers behind Modes::WhiteningKernels(): XTS's tweaks
// made in vector registers, and the sum of blocks. The adding of whitening
// values is the counter kernels' XorStreamAvx512.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Twofish::Core::Kernels {

// N tweaks into Out from (Low, High), each the one before times x in
// GF(2^128). x86 with AVX-512 F, BW and VL only.
void XtsTweaksAvx512(std::uint64_t Low, std::uint64_t High, std::uint8_t* Out, std::size_t N);

// Sum ^= each of the N blocks at Data. x86 with AVX-512 F, BW and VL only.
void BlockSumAvx512(const std::uint8_t* Data, std::size_t N, std::uint8_t Sum[16]);

}  // namespace Twofish::Core::Kernels
