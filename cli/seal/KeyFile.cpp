#include "cli/seal/KeyFile.h"

#include <cstdint>

namespace Twofish::Cli::Seal {

namespace {

// A digit by arithmetic rather than a table, so no lookup follows the key.
std::uint8_t Digit(unsigned Nibble) {
  const int Letter = (9 - static_cast<int>(Nibble)) >> 8;  // -1 for 10 to 15, else 0
  return static_cast<std::uint8_t>('0' + Nibble + (Letter & ('a' - '0' - 10)));
}

}  // namespace

void KeyText(const TKey& Key, TKeyText& Text) {
  std::array<std::uint8_t, 65>& Out = *Text;
  for (std::size_t i = 0; i < Key->size(); ++i) {
    Out[2 * i] = Digit((*Key)[i] >> 4);
    Out[2 * i + 1] = Digit((*Key)[i] & 15u);
  }
  Out[64] = '\n';
}

}  // namespace Twofish::Cli::Seal
