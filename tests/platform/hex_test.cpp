// IntToHex: upper-case digits, zero padding to the asked width, never cut.
#include "platform/io/Hex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace Twofish::Platform {
namespace {

struct HexCase {
  std::uint64_t Value;
  std::int32_t Digits;
  const char* Expected;
};

TEST(IntToHex, GivesUpperCaseDigitsPaddedToWidth) {
  const HexCase Cases[] = {
      {0x00, 2, "00"},
      {0x0A, 2, "0A"},
      {0xFF, 2, "FF"},
      {0xAB, 1, "AB"},  // a narrow width never cuts digits
      {0x0, 0, "0"},    // zero still has one digit
      {0x0, -5, "0"},
      {0x1F, 6, "00001F"},
      {0xDEADBEEF, 8, "DEADBEEF"},
      {0xFFFFFFFFFFFFFFFFu, 2, "FFFFFFFFFFFFFFFF"},
      {0x123456789ABCDEF0u, 20, "0000123456789ABCDEF0"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(IntToHex(C.Value, C.Digits), C.Expected) << C.Value << " width " << C.Digits;
}

TEST(IntToHex, NegativeValueIsTwosComplement) {
  EXPECT_EQ(IntToHex(static_cast<std::uint64_t>(std::int64_t{-2}), 2), "FFFFFFFFFFFFFFFE");
}

TEST(IntToHex, EveryByteIsTwoDigitsMatchingItsValue) {
  for (unsigned B = 0; B < 256; ++B) {
    const std::string Text = IntToHex(B, 2);
    ASSERT_EQ(Text.size(), 2u);
    EXPECT_EQ(std::stoul(Text, nullptr, 16), B);
    EXPECT_EQ(Text.find_first_of("abcdef"), std::string::npos);
  }
}

}  // namespace
}  // namespace Twofish::Platform
