/*
 * Tests bytes against the text alphabet: RequireTextForm raises at the first one outside it, while
 * LooksLikeTextForm only answers yes or no.
 */
#include "cli/io/TextForm.h"

#include <cstdio>
#include <string>

#include "cli/Failures.h"
#include "component/TextAlphabet.h"

namespace Twofish::Cli {

namespace {

using TextForm::InAlphabet;

std::string Shown(std::uint8_t C) {
  char Text[16];
  // A space, a control byte or anything from 0x7F up would not show clearly in a message, so a tab
  // reads as byte 0x09.
  if (C > ' ' && C < 0x7F)
    std::snprintf(Text, sizeof Text, "'%c'", C);
  else
    std::snprintf(Text, sizeof Text, "byte 0x%02X", C);
  return Text;
}

}  // namespace

// Offset is the number of characters before Text: with Offset 100, a bad first character is
// reported at position 101.
void RequireTextForm(std::string_view Text, std::int64_t Offset, std::string_view Hint) {
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const auto C = static_cast<std::uint8_t>(Text[i]);
    if (!InAlphabet(C))
      throw EFailure("not the text form: " + Shown(C) + " at position " +
                     std::to_string(Offset + static_cast<std::int64_t>(i) + 1) + " is not one of + - 0-9 A-Z a-z" + std::string(Hint));
  }
}

bool LooksLikeTextForm(std::span<const std::uint8_t> Data) {
  if (!Data.empty() && Data.back() == '\n') Data = Data.first(Data.size() - 1);
  if (!Data.empty() && Data.back() == '\r') Data = Data.first(Data.size() - 1);
  // Empty data or a bare line break is no sign of text.
  if (Data.empty()) return false;
  for (const auto C : Data)
    if (!InAlphabet(C)) return false;
  return true;
}

}  // namespace Twofish::Cli
