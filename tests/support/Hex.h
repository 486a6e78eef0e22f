// Hexadecimal text to bytes and back, for writing test values readably.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <twofish/Twofish.h>

namespace Twofish::Test {

// Takes digits of either case, without separators; an odd length or any other character throws,
// and empty text gives an empty vector.
inline std::vector<std::uint8_t> FromHex(std::string_view Text) {
  auto nibble = [](char c) -> std::uint8_t {
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
    throw std::invalid_argument("not a hex digit");
  };
  if (Text.size() % 2) throw std::invalid_argument("odd number of hex digits");
  std::vector<std::uint8_t> out;
  // The first digit of a pair is the high half: "4f" gives 4 << 4 | 15, which is 79.
  for (std::size_t i = 0; i < Text.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(nibble(Text[i]) << 4 | nibble(Text[i + 1])));
  return out;
}

inline TBlock BlockFromHex(std::string_view Text) {
  const auto bytes = FromHex(Text);
  // Checked before the copy, which would otherwise run past the fixed-size block on longer input.
  if (bytes.size() != 16) throw std::invalid_argument("a block is 16 bytes");
  TBlock b;
  std::copy(bytes.begin(), bytes.end(), b.begin());
  return b;
}

template <typename Bytes>
std::string ToHex(const Bytes& Data) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  for (auto v : Data) {
    // Made unsigned first, so a negative char can't index before the table: -1 becomes 255 and
    // prints as FF.
    const auto b = static_cast<std::uint8_t>(v);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

}  // namespace Twofish::Test
