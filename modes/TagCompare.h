// Comparing authentication tags in a time that depends on their length
// alone, never on where the first differing byte is.
#pragma once

#include <cstdint>
#include <span>

namespace Twofish::Modes {

// False for spans of different lengths.
bool TagsEqual(std::span<const std::uint8_t> A, std::span<const std::uint8_t> B) noexcept;

}  // namespace Twofish::Modes
