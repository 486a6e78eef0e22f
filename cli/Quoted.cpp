#include "cli/Quoted.h"

namespace Twofish::Cli {

std::string Printable(std::string_view Text) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string Out;
  Out.reserve(Text.size());
  for (const char C : Text) {
    const auto Byte = static_cast<unsigned char>(C);
    switch (C) {
      case '\n': Out += "\\n"; continue;
      case '\r': Out += "\\r"; continue;
      case '\t': Out += "\\t"; continue;
      default: break;
    }
    if (Byte < 0x20 || Byte == 0x7f) {
      Out += "\\x";
      Out += Digits[Byte >> 4];
      Out += Digits[Byte & 15];
    } else {
      Out += C;
    }
  }
  return Out;
}

std::string Quoted(std::string_view Name) {
  std::string Out = "'";
  Out += Printable(Name);
  Out += '\'';
  return Out;
}

}  // namespace Twofish::Cli
