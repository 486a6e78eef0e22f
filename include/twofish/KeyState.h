/// @file
/// The state a loaded key leaves: what the key schedule writes and every
/// kernel reads. One type for the component, the core and whatever tests or
/// times them.
#pragma once

#include <cstdint>

namespace Twofish::Core {

/// A loaded key, low level: the component holds one, and Burn wipes it.
struct Key {
  /// The key size it was made for: 128, 192 or 256; 0 before any key.
  std::int32_t Bits{};
  /// The 40 round subkeys: 8 for the whitening, 2 for each of the 16 rounds.
  std::uint32_t SubKeys[40]{};
  /// Bits / 64 S-box key words, the rest zero.
  std::uint32_t SBoxKeys[4]{};
  /// The four key-dependent S-boxes, interleaved: S0[b] = SBox[2b],
  /// S1[b] = SBox[2b+1], S2[b] = SBox[512+2b], S3[b] = SBox[513+2b].
  std::uint32_t SBox[1024]{};
};

}  // namespace Twofish::Core
