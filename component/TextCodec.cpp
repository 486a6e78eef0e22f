// The text form of string ciphertext: bytes to characters of a 64-character
// alphabet, 6 bits per character, and back.
//
// Three bytes, read as one 24-bit number with the first byte most
// significant, give four characters, most significant first. A tail of one
// byte gives two characters and a tail of two gives three; there is no fill
// character, so the text of n bytes has exactly ceil(4n/3) characters.
// Decoding takes any bytes: those outside the alphabet count as value 0, and
// bits that do not fill a whole byte at the end are dropped.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include <twofish/Twofish.h>

#include "component/TextAlphabet.h"

namespace Twofish {

namespace {

using TextForm::Alphabet;

// Value of every byte; bytes outside the alphabet stay 0.
constexpr std::array<std::uint8_t, 256> MakeValues() {
  std::array<std::uint8_t, 256> v{};
  for (std::uint8_t i = 0; i < 64; ++i) {
    v[static_cast<unsigned char>(Alphabet[i])] = i;
  }
  return v;
}

constexpr std::array<std::uint8_t, 256> Values = MakeValues();

inline std::uint8_t Byte(const std::string& s, std::size_t i) {
  return static_cast<std::uint8_t>(s[i]);
}

inline char Char(unsigned v) { return Alphabet[v & 63]; }

inline std::uint8_t Value(const std::string& s, std::size_t i) {
  return Values[Byte(s, i)];
}

}  // namespace

std::string TTwofish::EncodeString(std::string Data) {
  const std::size_t n = Data.size();
  const std::size_t whole = n - n % 3;
  std::string text(4 * (n / 3) + (n % 3 == 0 ? 0 : n % 3 + 1), '\0');
  char* out = text.data();

  for (std::size_t i = 0; i < whole; i += 3) {
    const unsigned w = static_cast<unsigned>(Byte(Data, i)) << 16 |
                       static_cast<unsigned>(Byte(Data, i + 1)) << 8 |
                       Byte(Data, i + 2);
    *out++ = Char(w >> 18);
    *out++ = Char(w >> 12);
    *out++ = Char(w >> 6);
    *out++ = Char(w);
  }

  // The tail is taken as if followed by zero bytes; only the characters
  // that carry data bits are written.
  if (n % 3 != 0) {
    unsigned w = static_cast<unsigned>(Byte(Data, whole)) << 16;
    if (n % 3 == 2) {
      w |= static_cast<unsigned>(Byte(Data, whole + 1)) << 8;
    }
    *out++ = Char(w >> 18);
    *out++ = Char(w >> 12);
    if (n % 3 == 2) {
      *out = Char(w >> 6);
    }
  }
  return text;
}

std::string TTwofish::DecodeString(std::string Text) {
  const std::size_t m = Text.size();
  const std::size_t whole = m - m % 4;
  const std::size_t tail = m % 4;
  std::string data(3 * (m / 4) + (tail == 0 ? 0 : tail - 1), '\0');
  char* out = data.data();

  for (std::size_t i = 0; i < whole; i += 4) {
    const unsigned w = static_cast<unsigned>(Value(Text, i)) << 18 |
                       static_cast<unsigned>(Value(Text, i + 1)) << 12 |
                       static_cast<unsigned>(Value(Text, i + 2)) << 6 |
                       Value(Text, i + 3);
    *out++ = static_cast<char>(w >> 16);
    *out++ = static_cast<char>(w >> 8);
    *out++ = static_cast<char>(w);
  }

  // A tail of two or three characters holds one or two whole bytes; a
  // single character holds none.
  if (tail >= 2) {
    unsigned w = static_cast<unsigned>(Value(Text, whole)) << 18 |
                 static_cast<unsigned>(Value(Text, whole + 1)) << 12;
    if (tail == 3) {
      w |= static_cast<unsigned>(Value(Text, whole + 2)) << 6;
    }
    *out++ = static_cast<char>(w >> 16);
    if (tail == 3) {
      *out = static_cast<char>(w >> 8);
    }
  }
  return data;
}

}  // namespace Twofish
