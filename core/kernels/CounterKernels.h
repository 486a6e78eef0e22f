// The counter-mode helpers behind Modes::CounterKernels(): counter blocks
// made in vector registers, and the keystream added to the data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Twofish::Core::Kernels {

// N counter blocks into Out from the block (High, Low), read as a 128-bit
// big-endian number: all 128 bits counting up, or only the low 32 (the rest
// kept). x86 with AVX-512 F and BW only.
void CounterBlocksAvx512(std::uint64_t High, std::uint64_t Low, bool Low32, std::uint8_t* Out, std::size_t N);

// Out = In ^ Stream over Bytes bytes; Out is In or apart from it. x86 with
// AVX-512 F and BW only.
void XorStreamAvx512(std::uint8_t* Out, const std::uint8_t* In, const std::uint8_t* Stream, std::size_t Bytes);

}  // namespace Twofish::Core::Kernels
