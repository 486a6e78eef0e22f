// Hexadecimal digits of a number.
#include "platform/io/Hex.h"

#include <charconv>
#include <cstddef>

namespace Twofish::Platform {

std::string IntToHex(std::uint64_t Value, std::int32_t Digits) {
  // A 64-bit value never needs more than 16 digits; the rest is padding.
  char Buffer[16];
  const auto End = std::to_chars(Buffer, Buffer + sizeof Buffer, Value, 16).ptr;
  const auto Count = static_cast<std::size_t>(End - Buffer);
  std::string Text;
  const std::size_t Wanted = Digits > 0 ? static_cast<std::size_t>(Digits) : 0;
  if (Wanted > Count) Text.assign(Wanted - Count, '0');
  for (const char* C = Buffer; C != End; ++C) Text.push_back(*C >= 'a' ? static_cast<char>(*C - 'a' + 'A') : *C);
  return Text;
}

}  // namespace Twofish::Platform
