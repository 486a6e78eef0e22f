// Published properties: what a component class shows the form designer and
// the form store. A class describes its properties in static tables; access
// goes through plain function pointers on a TComponent&, so a published class
// needs no virtual function of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include <twofish/Component.h>

namespace Twofish::Platform {

// An enumeration type: its name and its value names in value order.
struct TEnumTypeInfo {
  std::string_view Name;
  std::span<const std::string_view> ValueNames;
};

// The ordinal named Name (case ignored), if the type has one.
std::optional<std::int64_t> GetEnumValue(const TEnumTypeInfo& Type, std::string_view Name) noexcept;
// The name of Ordinal, or empty when it is out of range.
std::string_view GetEnumName(const TEnumTypeInfo& Type, std::int64_t Ordinal) noexcept;

enum class TTypeKind : std::uint8_t { tkInteger, tkString, tkEnumeration };

// A property value: integers and enumeration ordinals as integers.
using TPropValue = std::variant<std::int64_t, std::string>;
using TPropGetter = TPropValue (*)(const TComponent&);
using TPropSetter = void (*)(TComponent&, const TPropValue&);

struct TPropInfo {
  std::string_view Name;
  TTypeKind Kind;
  const TEnumTypeInfo* EnumType;  // enumerations only
  TPropGetter Get;
  TPropSetter Set;                      // null for a read-only property
  std::optional<std::int64_t> Default;  // stored unless equal; none: always stored
};

struct TClassInfo {
  std::string_view ClassName;
  std::type_index Type;
  const TClassInfo* Parent;              // null for TComponent itself
  std::span<const TPropInfo> Properties;  // the class's own, in declaration order
  std::unique_ptr<TComponent> (*Create)();
};

// TComponent's own entry: it publishes Name and Tag.
const TClassInfo& ComponentClassInfo();

// Every published property of the class, its ancestors' first.
std::vector<const TPropInfo*> GetPropList(const TClassInfo& Class);
const TPropInfo* GetPropInfo(const TClassInfo& Class, std::string_view Name) noexcept;

// Checked access: raise Exception for a value of the wrong kind, an ordinal
// outside the enumeration, or a write to a read-only property.
TPropValue GetPropValue(const TComponent& Object, const TPropInfo& Prop);
void SetPropValue(TComponent& Object, const TPropInfo& Prop, const TPropValue& Value);

// Builds the entry of an enumeration property of class C read and written
// through its accessors Getter and Setter.
template <class C, class E, E (C::*Getter)() const, void (C::*Setter)(E)>
constexpr TPropInfo EnumProperty(std::string_view Name, const TEnumTypeInfo& Type) {
  return TPropInfo{
      Name, TTypeKind::tkEnumeration, &Type,
      [](const TComponent& Object) -> TPropValue {
        return static_cast<std::int64_t>((static_cast<const C&>(Object).*Getter)());
      },
      [](TComponent& Object, const TPropValue& Value) {
        (static_cast<C&>(Object).*Setter)(static_cast<E>(std::get<std::int64_t>(Value)));
      },
      std::nullopt};
}

}  // namespace Twofish::Platform
