// Hexadecimal text to bytes and back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Twofish::Cli {

// What keeps a text from being hex: the first character that is not a digit
// (Position counts from 0), or an odd count of digits.
enum class THexFault : std::uint8_t { None, NotDigit, OddCount };
struct THexCheck {
  THexFault Fault = THexFault::None;
  std::size_t Position = 0;
};
THexCheck CheckHex(std::string_view Text);

// Decodes an even run of hex digits (either case) into Out; the byte count, or
// nothing when the text is not hex or does not fit.
std::optional<std::size_t> ParseHex(std::string_view Text, std::span<std::uint8_t> Out);

// The same into a vector of its own; nothing when the text is not hex.
std::optional<std::vector<std::uint8_t>> ParseHex(std::string_view Text);

// Compares two byte runs in time that depends only on their length.
bool ConstantTimeEqual(std::span<const std::uint8_t> A, std::span<const std::uint8_t> B);

}  // namespace Twofish::Cli
