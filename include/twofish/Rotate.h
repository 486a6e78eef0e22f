/// @file
/// The byte-shift table and 32-bit rotations of the module's interface, for
/// applications; the library's own code rotates with std::rotl and std::rotr.
#pragma once

#include <cstdint>

#include <twofish/Export.h>

namespace Twofish {

/// The right shift that brings byte j of a word to the low end: 0, 8, 16, 24.
extern TWOFISH_API const std::uint32_t BLU[4];

/// Value rotated left by Count bits modulo 32 (the low five bits of Count, any sign).
TWOFISH_API std::uint32_t LRot32(std::uint32_t Value, std::int32_t Count);
/// Value rotated right by Count bits modulo 32 (the low five bits of Count, any sign).
TWOFISH_API std::uint32_t RRot32(std::uint32_t Value, std::int32_t Count);

}  // namespace Twofish
