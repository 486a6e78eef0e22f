// The checks every mode makes of its arguments before it touches anything:
// a refused call throws and changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace Twofish::Modes {

// EKeyError unless Size is one of Allowed, which the message lists.
void RequireKeySize(std::size_t Size, std::initializer_list<std::size_t> Allowed);

// EInputError unless Size is Wanted; What names the argument ("output").
void RequireSize(std::string_view What, std::size_t Size, std::size_t Wanted);

// EInputError when Size is less than Least or more than Most.
void RequireSizeWithin(std::string_view What, std::size_t Size, std::size_t Least, std::size_t Most);

// EInputError when Out overlaps In other than by starting at the same byte
// (in place). Empty spans overlap nothing.
void RequireInPlaceOrApart(std::span<const std::uint8_t> In, std::span<const std::uint8_t> Out);

}  // namespace Twofish::Modes
