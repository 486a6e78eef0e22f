// The GHASH kernels behind Modes::GhashKernels(), each with the signature of
// Modes::GhashFn: Y = (Y ^ X) * H over the blocks X of Data, from the powers
// of H in a Core::HashKey.
#pragma once

#include <cstddef>
#include <cstdint>

#include <twofish/HashKey.h>

namespace Twofish::Core::Kernels {

// Any CPU: integer multiplies on operands whose bits are spread apart, so no
// carry reaches a bit that counts.
void GhashPortable(const HashKey& Key, std::uint8_t Y[16], const std::uint8_t* Data, std::size_t Blocks);

// x86 with PCLMULQDQ and SSSE3 only: eight blocks per reduction.
void GhashPclmul(const HashKey& Key, std::uint8_t Y[16], const std::uint8_t* Data, std::size_t Blocks);

// x86 with AVX-512 F, BW, VL and VPCLMULQDQ only: 32 blocks per reduction,
// four in each register.
void GhashAvx512Clmul(const HashKey& Key, std::uint8_t Y[16], const std::uint8_t* Data, std::size_t Blocks);

}  // namespace Twofish::Core::Kernels
