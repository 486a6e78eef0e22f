// A 16-byte block as the cipher core sees it: four little-endian 32-bit words.
#pragma once

#include <cstdint>

namespace Twofish {

// Word i holds block bytes 4i..4i+3, byte 4i least significant.
struct TQuadWord {
  std::uint32_t w[4];
};

}  // namespace Twofish
