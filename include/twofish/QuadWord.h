/// @file
/// A 16-byte block as the cipher core sees it: four little-endian 32-bit words.
#pragma once

#include <cstdint>

namespace Twofish {

/// A block as four words, for the low-level Twofish_Core_Block_* calls.
struct TQuadWord {
  /// Word i holds block bytes 4i to 4i+3, byte 4i least significant.
  std::uint32_t w[4];
};

}  // namespace Twofish
