// TTwofish's published properties and its place on the palette. The entries
// reach the object through its public accessors, so the class itself needs
// no virtual function and no code of the host framework.
#include "Published.h"

#include <array>
#include <memory>
#include <string_view>

#include "platform/frame/ClassRegistry.h"
#include "platform/frame/Palette.h"
#include <twofish/Twofish.h>

namespace Twofish {
namespace {

using Platform::EnumProperty;
using Platform::TEnumTypeInfo;
using Platform::TPropInfo;

constexpr std::array<std::string_view, 4> CipherModeNames{"ECB", "CBC", "CFB", "OFB"};
constexpr std::array<std::string_view, 3> KeySizeNames{"Small128", "Med192", "Large256"};
constexpr std::array<std::string_view, 2> StringModeNames{"smEncode", "smNormal"};

constexpr TEnumTypeInfo CipherModeType{"TCipherMode", CipherModeNames};
constexpr TEnumTypeInfo KeySizeType{"TKeySize", KeySizeNames};
constexpr TEnumTypeInfo StringModeType{"TStringMode", StringModeNames};

// No defaults: all three are always stored, ECB, Small128 and smEncode too.
constexpr TPropInfo TwofishProps[] = {
    EnumProperty<TTwofish, TCipherMode, &TTwofish::CipherMode, &TTwofish::SetCipherMode>("CipherMode",
                                                                                          CipherModeType),
    EnumProperty<TTwofish, TKeySize, &TTwofish::KeySize, &TTwofish::SetKeySize>("KeySize", KeySizeType),
    EnumProperty<TTwofish, TStringMode, &TTwofish::StringMode, &TTwofish::SetStringMode>("StringMode",
                                                                                          StringModeType),
};

const Platform::TClassInfo& BuildClass() {
  static const Platform::TClassInfo Info{"TTwofish", typeid(TTwofish), &Platform::ComponentClassInfo(),
                                         TwofishProps, []() -> std::unique_ptr<TComponent> {
                                           return std::make_unique<TTwofish>();
                                         }};
  Platform::RegisterClass(Info);
  return Info;
}

// Registers the class when the library loads (and, in a static build, when
// this file is linked in).
[[maybe_unused]] const Platform::TClassInfo& LoadTimeEntry = TTwofishClass();

}  // namespace

const Platform::TClassInfo& TTwofishClass() {
  static const Platform::TClassInfo& Info = BuildClass();
  return Info;
}

void Register() { Platform::RegisterComponents("Crypto", {&TTwofishClass()}); }

}  // namespace Twofish
