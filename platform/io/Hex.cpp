// Hexadecimal digits of a number.
#include "platform/io/Hex.h"

#include <cstddef>

namespace Twofish::Platform {

std::string IntToHex(std::uint64_t Value, std::int32_t Digits) {
  static constexpr char Alphabet[] = "0123456789ABCDEF";
  // A 64-bit value never needs more than 16 digits; the rest is padding.
  char Buffer[16];
  std::size_t Count = 0;
  do {
    Buffer[Count++] = Alphabet[Value & 0xF];
    Value >>= 4;
  } while (Value != 0);

  std::string Text;
  const std::size_t Wanted = Digits > 0 ? static_cast<std::size_t>(Digits) : 0;
  if (Wanted > Count) Text.assign(Wanted - Count, '0');
  while (Count > 0) Text.push_back(Buffer[--Count]);
  return Text;
}

}  // namespace Twofish::Platform
