// The embedded palette bitmap: a well-formed 20 x 20, 256-colour BMP.
#include "platform/frame/Resource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace Twofish::Platform {
namespace {

std::uint32_t Le(std::span<const std::uint8_t> B, std::size_t At, std::size_t Bytes) {
  std::uint32_t V = 0;
  for (std::size_t I = 0; I < Bytes; ++I) V |= std::uint32_t{B[At + I]} << (8 * I);
  return V;
}

TEST(Resource, PaletteBitmapIsA20By20EightBitBmp) {
  const auto Bmp = FindResource("TTWOFISH");
  ASSERT_GE(Bmp.size(), 54u);
  EXPECT_EQ(Bmp[0], 'B');
  EXPECT_EQ(Bmp[1], 'M');
  EXPECT_EQ(Le(Bmp, 2, 4), Bmp.size());  // file size
  EXPECT_EQ(Le(Bmp, 6, 4), 0u);          // reserved
  EXPECT_EQ(Le(Bmp, 14, 4), 40u);        // info header
  EXPECT_EQ(Le(Bmp, 18, 4), 20u);        // width
  EXPECT_EQ(Le(Bmp, 22, 4), 20u);        // height, bottom-up
  EXPECT_EQ(Le(Bmp, 26, 2), 1u);         // planes
  EXPECT_EQ(Le(Bmp, 28, 2), 8u);         // bits per pixel
  EXPECT_EQ(Le(Bmp, 30, 4), 0u);         // uncompressed
  const std::uint32_t Colours = Le(Bmp, 46, 4);
  EXPECT_EQ(Colours, 256u);
  // The palette follows the headers and the pixels follow the palette;
  // 20 pixels of one byte fill a row with no padding.
  const std::uint32_t PixelOffset = Le(Bmp, 10, 4);
  EXPECT_EQ(PixelOffset, 14u + 40u + 4u * Colours);
  EXPECT_EQ(Le(Bmp, 34, 4), 20u * 20u);
  EXPECT_EQ(Bmp.size(), PixelOffset + 20u * 20u);
}

TEST(Resource, PictureIsDrawnNotBlank) {
  const auto Bmp = FindResource("TTWOFISH");
  ASSERT_EQ(Bmp.size(), 14u + 40u + 1024u + 400u);
  const auto Pixels = Bmp.subspan(14 + 40 + 1024);
  const std::set<std::uint8_t> Used(Pixels.begin(), Pixels.end());
  EXPECT_GE(Used.size(), 3u);
  // Palette slots the picture uses hold distinct colours, and the reserved
  // byte of each slot is zero.
  std::set<std::uint32_t> Colours;
  for (const std::uint8_t Slot : Used) {
    EXPECT_EQ(Bmp[14 + 40 + 4 * Slot + 3], 0);
    Colours.insert(Le(Bmp, 14 + 40 + 4 * std::size_t{Slot}, 3));
  }
  EXPECT_EQ(Colours.size(), Used.size());
}

TEST(Resource, FoundByNameIgnoringCaseOnly) {
  EXPECT_EQ(FindResource("ttwofish").data(), FindResource("TTWOFISH").data());
  EXPECT_TRUE(FindResource("TTWOFISH2").empty());
  EXPECT_TRUE(FindResource("").empty());
}

}  // namespace
}  // namespace Twofish::Platform
