// Counter blocks and the adding of keystream, the work of counter mode
// around the cipher's blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Twofish::Modes {

// How counter blocks are made and the keystream added: "portable" on every
// CPU, "avx512" where the CPU has AVX-512 F and BW. Neither branches on the
// counter or the data.
struct CounterKernel {
  std::string_view Name;
  // N counter blocks from (High, Low) into Out.
  void (*Blocks)(std::uint64_t High, std::uint64_t Low, bool Low32, std::uint8_t* Out, std::size_t N);
  // Out = In ^ Stream; Out is In or apart from it.
  void (*Add)(std::uint8_t* Out, const std::uint8_t* In, const std::uint8_t* Stream, std::size_t Bytes);
};

// The portable one.
extern const CounterKernel PortableCounter;

}  // namespace Twofish::Modes
