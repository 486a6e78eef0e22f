// Resources embedded in the library, found by name (case ignored), as the
// design environment looks up a class's palette bitmap.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace Twofish::Platform {

// The bytes of the resource Name, or an empty span when there is none.
// "TTWOFISH" is the palette bitmap of TTwofish: a 20 x 20, 256-colour BMP.
std::span<const std::uint8_t> FindResource(std::string_view Name) noexcept;

}  // namespace Twofish::Platform
