// Published properties: enumeration names and TComponent's own entry.
#include "platform/frame/TypeInfo.h"

#include <cstddef>
#include <utility>

#include <twofish/Exception.h>
#include "platform/frame/Identifier.h"

namespace Twofish::Platform {

std::optional<std::int64_t> GetEnumValue(const TEnumTypeInfo& Type, std::string_view Name) noexcept {
  for (std::size_t I = 0; I < Type.ValueNames.size(); ++I)
    if (SameText(Type.ValueNames[I], Name)) return static_cast<std::int64_t>(I);
  return std::nullopt;
}

std::string_view GetEnumName(const TEnumTypeInfo& Type, std::int64_t Ordinal) noexcept {
  if (Ordinal < 0 || static_cast<std::uint64_t>(Ordinal) >= Type.ValueNames.size()) return {};
  return Type.ValueNames[static_cast<std::size_t>(Ordinal)];
}

namespace {

const TPropInfo ComponentProps[] = {
    {"Name", TTypeKind::tkString, nullptr,
     [](const TComponent& Object) -> TPropValue { return Object.Name(); },
     [](TComponent& Object, const TPropValue& Value) { Object.SetName(std::get<std::string>(Value)); },
     std::nullopt},
    {"Tag", TTypeKind::tkInteger, nullptr,
     [](const TComponent& Object) -> TPropValue { return Object.Tag(); },
     [](TComponent& Object, const TPropValue& Value) { Object.SetTag(std::get<std::int64_t>(Value)); },
     std::int64_t{0}},
};

}  // namespace

const TClassInfo& ComponentClassInfo() {
  static const TClassInfo Info{"TComponent", typeid(TComponent), nullptr, ComponentProps,
                               [] { return std::make_unique<TComponent>(); }};
  return Info;
}

std::vector<const TPropInfo*> GetPropList(const TClassInfo& Class) {
  std::vector<const TPropInfo*> List;
  if (Class.Parent != nullptr) List = GetPropList(*Class.Parent);
  for (const TPropInfo& Prop : Class.Properties) List.push_back(&Prop);
  return List;
}

const TPropInfo* GetPropInfo(const TClassInfo& Class, std::string_view Name) noexcept {
  for (const TClassInfo* C = &Class; C != nullptr; C = C->Parent)
    for (const TPropInfo& Prop : C->Properties)
      if (SameText(Prop.Name, Name)) return &Prop;
  return nullptr;
}

TPropValue GetPropValue(const TComponent& Object, const TPropInfo& Prop) { return Prop.Get(Object); }

void SetPropValue(TComponent& Object, const TPropInfo& Prop, const TPropValue& Value) {
  const std::string Name(Prop.Name);
  if (Prop.Set == nullptr) throw Exception("Property " + Name + " is read-only");
  const bool IsText = std::holds_alternative<std::string>(Value);
  if (IsText != (Prop.Kind == TTypeKind::tkString))
    throw Exception("Invalid value type for property " + Name);
  if (Prop.Kind == TTypeKind::tkEnumeration && Prop.EnumType != nullptr &&
      GetEnumName(*Prop.EnumType, std::get<std::int64_t>(Value)).empty())
    throw Exception("Value " + std::to_string(std::get<std::int64_t>(Value)) + " is out of range for property " +
                    Name);
  Prop.Set(Object, Value);
}

}  // namespace Twofish::Platform
