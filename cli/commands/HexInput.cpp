#include "cli/commands/HexInput.h"

namespace Twofish::Cli {

namespace {

int DigitValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

}  // namespace

THexCheck CheckHex(std::string_view Text) {
  for (std::size_t i = 0; i < Text.size(); ++i)
    if (DigitValue(Text[i]) < 0) return {THexFault::NotDigit, i};
  if (Text.size() % 2 != 0) return {THexFault::OddCount, Text.size()};
  return {};
}

std::optional<std::size_t> ParseHex(std::string_view Text, std::span<std::uint8_t> Out) {
  if (Text.size() % 2 != 0 || Text.size() / 2 > Out.size()) return std::nullopt;
  for (std::size_t i = 0; i < Text.size(); i += 2) {
    const int High = DigitValue(Text[i]);
    const int Low = DigitValue(Text[i + 1]);
    if (High < 0 || Low < 0) return std::nullopt;
    Out[i / 2] = static_cast<std::uint8_t>(High << 4 | Low);
  }
  return Text.size() / 2;
}

std::optional<std::vector<std::uint8_t>> ParseHex(std::string_view Text) {
  std::vector<std::uint8_t> Bytes(Text.size() / 2);
  if (!ParseHex(Text, Bytes)) return std::nullopt;
  return Bytes;
}

bool ConstantTimeEqual(std::span<const std::uint8_t> A, std::span<const std::uint8_t> B) {
  if (A.size() != B.size()) return false;
  std::uint8_t Difference = 0;
  for (std::size_t i = 0; i < A.size(); ++i) Difference |= static_cast<std::uint8_t>(A[i] ^ B[i]);
  return Difference == 0;
}

}  // namespace Twofish::Cli
