// The work of OCB and XTS around the cipher's blocks: XTS's tweaks made for a
// batch, the whitening values added to the blocks going in and out, and
// OCB's sum of the plaintext blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Twofish::Modes {

// "portable" on every CPU, "avx512" where the CPU has AVX-512 F, BW and VL.
// None branches on, or looks anything up by, the tweaks or the data.
struct WhiteningKernel {
  std::string_view Name;
  // N tweaks into Out, the first (Low, High), a 128-bit little-endian
  // number, each the one before times x in GF(2^128) modulo
  // x^128 + x^7 + x^2 + x + 1.
  void (*Tweaks)(std::uint64_t Low, std::uint64_t High, std::uint8_t* Out, std::size_t N);
  // Out = In ^ Values over Bytes bytes; Out is In or apart from it.
  void (*Add)(std::uint8_t* Out, const std::uint8_t* In, const std::uint8_t* Values, std::size_t Bytes);
  // Sum ^= every one of the N blocks at Data.
  void (*Sum)(const std::uint8_t* Data, std::size_t N, std::uint8_t Sum[16]);
};

// The portable one.
extern const WhiteningKernel PortableWhitening;

}  // namespace Twofish::Modes
