// The text form: worked values both ways, the decoding table, and a bit-stream
// reference over random data of every length.

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <twofish/Twofish.h>

#include "support/Hex.h"

namespace Twofish {
namespace {

constexpr std::string_view Alphabet =
    "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

std::string Bytes(std::string_view Hex) {
  const auto v = ::Twofish::Test::FromHex(Hex);
  return std::string(v.begin(), v.end());
}

std::string RandomBytes(std::mt19937& Rng, std::size_t n) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(byte(Rng));
  return s;
}

// The data as one bit stream, most significant bit of each byte first, cut
// into 6-bit values; a last partial value is filled with zero bits.
std::string ReferenceEncode(const std::string& Data) {
  std::string text;
  unsigned acc = 0;
  int bits = 0;
  for (char c : Data) {
    acc = acc << 8 | static_cast<std::uint8_t>(c);
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      text += Alphabet[(acc >> bits) & 63];
    }
    acc &= (1u << bits) - 1;
  }
  if (bits > 0) text += Alphabet[(acc << (6 - bits)) & 63];
  return text;
}

struct EncodeCase {
  const char* Hex;
  const char* Text;
};

TEST(TextCodec, EncodesWorkedValues) {
  const EncodeCase cases[] = {
      {"", ""},
      {"61", "ME"},
      {"6162", "MK6"},
      {"616263", "MK7X"},
      {"61626364", "MK7XN+"},
      {"48656C6C6F", "G4JgP4w"},
      {"00", "++"},
      {"FFFFFF", "zzzz"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TTwofish::EncodeString(Bytes(c.Hex)), c.Text) << c.Hex;
  }
}

TEST(TextCodec, DecodesWorkedValues) {
  const EncodeCase cases[] = {
      {"", ""},
      {"616263", "MK7X"},
      {"616263", "MK7XN"},   // a single trailing character adds nothing
      {"61626364", "MK7XN+"},
      {"61", "ME"},
      {"61", "MF"},          // low bits of a tail character are dropped
      {"600263", "M=7X"},    // "=" is outside the alphabet: value 0
      {"600263", "M+7X"},
      {"001001", "+-+-"},
      {"FFFFFF", "zzzz"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(::Twofish::Test::ToHex(TTwofish::DecodeString(c.Text)), c.Hex) << c.Text;
  }
}

// Every byte value, alphabet or not, as the first character of a pair: the
// one byte that comes out holds its value in the top six bits.
TEST(TextCodec, DecodingTableCoversEveryByte) {
  for (int c = 0; c < 256; ++c) {
    const std::size_t pos = Alphabet.find(static_cast<char>(c));
    const unsigned expected = pos == std::string_view::npos ? 0 : static_cast<unsigned>(pos);
    const std::string pair{static_cast<char>(c), '+'};
    const std::string out = TTwofish::DecodeString(pair);
    ASSERT_EQ(out.size(), 1u) << c;
    EXPECT_EQ(static_cast<std::uint8_t>(out[0]), expected << 2) << "byte " << c;
  }
}

TEST(TextCodec, DecodedLengthIsThreeQuartersRoundedDown) {
  for (std::size_t m = 0; m <= 40; ++m) {
    EXPECT_EQ(TTwofish::DecodeString(std::string(m, 'z')).size(), 3 * m / 4) << m;
  }
}

TEST(TextCodec, RoundTripsRandomDataOfEveryLength) {
  std::mt19937 rng(20240515);
  for (std::size_t n = 0; n <= 300; ++n) {
    const std::string data = RandomBytes(rng, n);
    const std::string text = TTwofish::EncodeString(data);
    ASSERT_EQ(text.size(), (4 * n + 2) / 3) << n;
    ASSERT_EQ(text.find_first_not_of(Alphabet), std::string::npos) << n;
    ASSERT_EQ(text, ReferenceEncode(data)) << n;
    ASSERT_EQ(TTwofish::DecodeString(text), data) << n;
  }
}

TEST(TextCodec, WorksOnComponentWithoutKey) {
  TTwofish tf;
  EXPECT_EQ(tf.EncodeString("abc"), "MK7X");
  EXPECT_EQ(tf.DecodeString("MK7XN+"), "abcd");
  EXPECT_THROW(tf.CheckKeys(), EKeyError);  // still no key afterwards
}

}  // namespace
}  // namespace Twofish
