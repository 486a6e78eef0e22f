// A small published class for the host-layer tests: one property of each
// kind, one with a default, one read-only, and a setter that can refuse.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/frame/ClassRegistry.h"
#include <twofish/Component.h>
#include <twofish/Exception.h>
#include "platform/frame/TypeInfo.h"

namespace Twofish::Platform::Testing {

enum class TShade : std::uint8_t { Red, Green, Blue };

class TGadget : public TComponent {
 public:
  using TComponent::TComponent;
  TShade Shade() const { return FShade; }
  void SetShade(TShade Value) { FShade = Value; }
  std::int64_t Size() const { return FSize; }
  void SetSize(std::int64_t Value) { FSize = Value; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) {
    // The throw comes before the assignment, so a refused value leaves the old caption in place.
    if (Value == "Refused") throw Exception("Caption refused");
    FCaption = Value;
  }

 private:
  TShade FShade = TShade::Red;
  // The Size row in GadgetProps states the same default, 10; the two must change together.
  std::int64_t FSize = 10;
  std::string FCaption;
};

// Kept in the order of TShade, whose values run from 0 for Red to 2 for Blue; a new shade needs
// its name here and a longer array.
inline constexpr std::array<std::string_view, 3> ShadeNames{"Red", "Green", "Blue"};
inline constexpr TEnumTypeInfo ShadeType{"TShade", ShadeNames};

// The accessors cast down without a check, so they may be handed only a TGadget. Writing a value
// of the wrong kind makes std::get throw. Serial has no setter, which makes it read-only, and its
// getter gives 42 for any object.
inline const TPropInfo GadgetProps[] = {
    EnumProperty<TGadget, TShade, &TGadget::Shade, &TGadget::SetShade>("Shade", ShadeType),
    {"Size", TTypeKind::tkInteger, nullptr,
     [](const TComponent& O) -> TPropValue { return static_cast<const TGadget&>(O).Size(); },
     [](TComponent& O, const TPropValue& V) { static_cast<TGadget&>(O).SetSize(std::get<std::int64_t>(V)); },
     std::int64_t{10}},
    {"Caption", TTypeKind::tkString, nullptr,
     [](const TComponent& O) -> TPropValue { return static_cast<const TGadget&>(O).Caption(); },
     [](TComponent& O, const TPropValue& V) { static_cast<TGadget&>(O).SetCaption(std::get<std::string>(V)); },
     std::nullopt},
    {"Serial", TTypeKind::tkInteger, nullptr, [](const TComponent&) -> TPropValue { return std::int64_t{42}; },
     nullptr, std::nullopt},
};

// Registered on first use.
inline const TClassInfo& GadgetClass() {
  static const TClassInfo Info{"TGadget", typeid(TGadget), &ComponentClassInfo(), GadgetProps,
                               []() -> std::unique_ptr<TComponent> { return std::make_unique<TGadget>(); }};
  // The comma turns the call into a value for a static, so registration runs once, on the first
  // call. Info is static too, so a reference to it stays valid afterwards.
  static const bool Registered = (RegisterClass(Info), true);
  (void)Registered;
  return Info;
}

}  // namespace Twofish::Platform::Testing
