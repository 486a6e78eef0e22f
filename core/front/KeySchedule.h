// The key schedule: key material and a key size in, the key state out.
#pragma once

#include <cstdint>
#include <span>

#include <twofish/KeyState.h>

namespace Twofish::Core {

// Builds the key state for a key of KeyBits (128, 192 or 256; any other value
// counts as 128) bits from the first KeyLen bytes of Material (no more than
// Material holds, at most 32 read, none when KeyLen <= 0), zero-extended to the
// key size. Writes SBoxKeys[0..KeyBits/64-1] only. Wipes its copies of the key.
// Build makes the subkeys and the S-boxes.
struct KeySetupKernel;
void KeySetup(const KeySetupKernel& Build, std::span<const std::uint8_t> Material, std::int32_t KeyLen,
              std::int32_t KeyBits, Key& Out);

// The RS code of one key word pair (even word, odd word).
std::uint32_t RSEncode(std::uint32_t Even, std::uint32_t Odd);

// The h function of a word X with the list L of 2, 3 or 4 key words (more
// than 4 count as 4; fewer than 2 is not allowed).
std::uint32_t H(std::uint32_t X, std::span<const std::uint32_t> L);

}  // namespace Twofish::Core
