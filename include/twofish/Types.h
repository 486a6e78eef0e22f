// The component's value types: its three enumerations and the 16-byte block.
#pragma once

#include <array>
#include <cstdint>

namespace Twofish {

enum class TCipherMode : std::uint8_t { ECB, CBC, CFB, OFB };
enum class TKeySize : std::uint8_t { Small128, Med192, Large256 };
enum class TStringMode : std::uint8_t { smEncode, smNormal };

using TBlock = std::array<std::uint8_t, 16>;

}  // namespace Twofish
