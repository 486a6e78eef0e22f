// The embedded resources. The palette bitmap is drawn here as text and turned
// into a BMP file by the compiler.
#include "platform/frame/Resource.h"

#include <array>

#include "platform/frame/Bitmap.h"
#include "platform/frame/Identifier.h"

namespace Twofish::Platform {
namespace {

// A gold padlock with a keyhole on a silver ground.
constexpr std::array<TPaletteEntry, 6> PadlockColours{{
    {'.', 0xC0, 0xC0, 0xC0},  // ground
    {'K', 0x00, 0x00, 0x00},  // outline and keyhole
    {'S', 0x80, 0x80, 0x90},  // steel shackle
    {'G', 0xDA, 0xA5, 0x20},  // gold body
    {'Y', 0xFF, 0xE0, 0x70},  // highlight
    {'D', 0x8B, 0x65, 0x08},  // shade
}};

constexpr std::array<std::string_view, 20> PadlockPicture{{
    "....................",
    ".......KKKKKK.......",
    "......KSSSSSSK......",
    ".....KSSKKKKSSK.....",
    ".....KSK....KSK.....",
    ".....KSK....KSK.....",
    ".....KSK....KSK.....",
    "...KKKKKKKKKKKKKK...",
    "...KYYYYYYYYYYYYK...",
    "...KYGGGGGGGGGGDK...",
    "...KYGGGGKKGGGGDK...",
    "...KYGGGKKKKGGGDK...",
    "...KYGGGKKKKGGGDK...",
    "...KYGGGGKKGGGGDK...",
    "...KYGGGGKKGGGGDK...",
    "...KYGGGGKKGGGGDK...",
    "...KYGGGGGGGGGGDK...",
    "...KDDDDDDDDDDDDK...",
    "...KKKKKKKKKKKKKK...",
    "....................",
}};

constexpr auto PadlockBitmap = MakeBitmap8<20, 20>(PadlockPicture, PadlockColours);

struct TResource {
  std::string_view Name;
  std::span<const std::uint8_t> Bytes;
};

constexpr TResource Resources[] = {
    {"TTWOFISH", PadlockBitmap},
};

}  // namespace

std::span<const std::uint8_t> FindResource(std::string_view Name) noexcept {
  for (const TResource& R : Resources)
    if (SameText(R.Name, Name)) return R.Bytes;
  return {};
}

}  // namespace Twofish::Platform
