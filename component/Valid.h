// Whether a value of one of the component's enumerations is one of its
// values. A cast can turn any byte into one of these types, and a switch
// over the values would then take no case at all.
#pragma once

#include <twofish/Types.h>

namespace Twofish {

constexpr bool IsValid(TCipherMode Mode) { return Mode <= TCipherMode::OFB; }
constexpr bool IsValid(TKeySize Size) { return Size <= TKeySize::Large256; }
constexpr bool IsValid(TStringMode Mode) { return Mode <= TStringMode::smNormal; }

}  // namespace Twofish
