// The block: its size in bytes, and the XOR of one run of bytes into
// another, which the mode runs and the one-block batches share.
//
// Internal linkage: files built with instruction-set flags may include this,
// and must not share a definition with any other file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Twofish::Core {
namespace {

constexpr std::size_t BlockBytes = 16;

// Dst ^= Src over Bytes bytes.
inline void XorInto(std::uint8_t* Dst, const std::uint8_t* Src, std::size_t Bytes) {
  for (std::size_t i = 0; i < Bytes; ++i) Dst[i] ^= Src[i];
}

}  // namespace
}  // namespace Twofish::Core
