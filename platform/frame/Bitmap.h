// 8-bit (256-colour) BMP files built at compile time from a picture drawn as
// text: one character per pixel, each character standing for a palette slot.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Twofish::Platform {

// A palette slot: the character that paints it and its colour.
struct TPaletteEntry {
  char Key;
  std::uint8_t Red, Green, Blue;
};

namespace BitmapLayout {
inline constexpr std::size_t FileHeaderSize = 14;
inline constexpr std::size_t InfoHeaderSize = 40;
inline constexpr std::size_t PaletteEntries = 256;
inline constexpr std::size_t PixelOffset = FileHeaderSize + InfoHeaderSize + 4 * PaletteEntries;
// Rows are padded to a multiple of four bytes.
constexpr std::size_t RowBytes(std::size_t Width) { return (Width + 3) / 4 * 4; }
constexpr std::size_t FileSize(std::size_t Width, std::size_t Height) {
  return PixelOffset + RowBytes(Width) * Height;
}
}  // namespace BitmapLayout

namespace Detail {

template <std::size_t N>
constexpr void PutLE(std::array<std::uint8_t, N>& Out, std::size_t At, std::uint32_t Value, std::size_t Bytes) {
  for (std::size_t I = 0; I < Bytes; ++I) Out[At + I] = static_cast<std::uint8_t>(Value >> (8 * I));
}

// The palette slot of a pixel character. An unknown character throws, which
// at compile time makes the picture fail to build.
template <std::size_t Colours>
constexpr std::uint8_t SlotOf(const std::array<TPaletteEntry, Colours>& Palette, char Key) {
  for (std::size_t I = 0; I < Colours; ++I)
    if (Palette[I].Key == Key) return static_cast<std::uint8_t>(I);
  throw "pixel character missing from the palette";
}

}  // namespace Detail

// The BMP file of Rows (top row first, each Width characters). Slots past the
// drawn colours are black. Stored bottom-up, uncompressed, 72 dpi.
template <std::size_t Width, std::size_t Height, std::size_t Colours>
constexpr auto MakeBitmap8(const std::array<std::string_view, Height>& Rows,
                           const std::array<TPaletteEntry, Colours>& Palette) {
  static_assert(Colours <= BitmapLayout::PaletteEntries);
  using namespace BitmapLayout;
  constexpr std::size_t Size = FileSize(Width, Height);
  std::array<std::uint8_t, Size> Out{};
  Out[0] = 'B';
  Out[1] = 'M';
  Detail::PutLE(Out, 2, Size, 4);
  Detail::PutLE(Out, 10, PixelOffset, 4);
  Detail::PutLE(Out, 14, InfoHeaderSize, 4);
  Detail::PutLE(Out, 18, Width, 4);
  Detail::PutLE(Out, 22, Height, 4);
  Detail::PutLE(Out, 26, 1, 2);  // planes
  Detail::PutLE(Out, 28, 8, 2);  // bits per pixel
  Detail::PutLE(Out, 30, 0, 4);  // no compression
  Detail::PutLE(Out, 34, RowBytes(Width) * Height, 4);
  Detail::PutLE(Out, 38, 2835, 4);  // pixels per metre
  Detail::PutLE(Out, 42, 2835, 4);
  Detail::PutLE(Out, 46, PaletteEntries, 4);
  for (std::size_t I = 0; I < Colours; ++I) {
    const std::size_t At = FileHeaderSize + InfoHeaderSize + 4 * I;
    Out[At] = Palette[I].Blue;
    Out[At + 1] = Palette[I].Green;
    Out[At + 2] = Palette[I].Red;
  }
  for (std::size_t Y = 0; Y < Height; ++Y) {
    const std::string_view Row = Rows[Height - 1 - Y];
    if (Row.size() != Width) throw "picture row of the wrong width";
    for (std::size_t X = 0; X < Width; ++X)
      Out[PixelOffset + Y * RowBytes(Width) + X] = Detail::SlotOf(Palette, Row[X]);
  }
  return Out;
}

}  // namespace Twofish::Platform
