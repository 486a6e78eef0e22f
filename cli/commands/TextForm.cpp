/*
 * Tests bytes against the text form's 64 characters, either strictly, with an error naming the
 * first bad one, or as a yes-or-no guess for hints.
 */
#include "cli/commands/TextForm.h"

#include <cstdio>
#include <string>

#include "cli/Failures.h"

namespace Twofish::Cli {

namespace {

bool InAlphabet(std::uint8_t C) {
  return C == '+' || C == '-' || (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
}

std::string Shown(std::uint8_t C) {
  char Text[16];
  // Blanks, control bytes and bytes from 0x7F up appear as hex, so a newline reads as byte 0x0A
  // and cannot break the message's line.
  if (C > ' ' && C < 0x7F)
    std::snprintf(Text, sizeof Text, "'%c'", C);
  else
    std::snprintf(Text, sizeof Text, "byte 0x%02X", C);
  return Text;
}

}  // namespace

// Removes one line end at most, and '\r' only before a '\n'.
void StripLineEnd(std::string& Text) {
  if (Text.empty() || Text.back() != '\n') return;
  Text.pop_back();
  if (!Text.empty() && Text.back() == '\r') Text.pop_back();
}

void RequireTextForm(std::string_view Text) {
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const auto C = static_cast<std::uint8_t>(Text[i]);
    if (!InAlphabet(C))
      throw EFailure("not the text form: " + Shown(C) + " at position " + std::to_string(i + 1) +
                     " is not one of + - 0-9 A-Z a-z");
  }
}

bool LooksLikeTextForm(std::span<const std::uint8_t> Data) {
  if (!Data.empty() && Data.back() == '\n') Data = Data.first(Data.size() - 1);
  // Unlike StripLineEnd, this also drops a '\r' that had no '\n' after it.
  if (!Data.empty() && Data.back() == '\r') Data = Data.first(Data.size() - 1);
  if (Data.empty()) return false;
  for (const auto C : Data)
    if (!InAlphabet(C)) return false;
  return true;
}

}  // namespace Twofish::Cli
