// The alphabet of the component's printable text form, in one place for the
// codec and for the command that checks text before decoding it. Three bytes
// make a group of four characters, so text cut on group boundaries encodes
// and decodes piece by piece to the bytes of the whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Twofish::TextForm {

inline constexpr std::string_view Alphabet = "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
static_assert(Alphabet.size() == 64);

inline constexpr std::size_t GroupBytes = 3;
inline constexpr std::size_t GroupChars = 4;

// Which of the 256 byte values are characters of the alphabet.
inline constexpr std::array<bool, 256> Members = [] {
  std::array<bool, 256> M{};
  for (const char C : Alphabet) M[static_cast<std::uint8_t>(C)] = true;
  return M;
}();

constexpr bool InAlphabet(std::uint8_t C) { return Members[C]; }

}  // namespace Twofish::TextForm
