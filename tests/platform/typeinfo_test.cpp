// Published properties and the class registry.
#include "platform/frame/TypeInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gadget.h"
#include "platform/frame/ClassRegistry.h"
#include <twofish/Exception.h>

namespace Twofish::Platform::Testing {
namespace {

// Reduces the entries to their names, so one comparison checks both content and order.
std::vector<std::string> Names(const std::vector<const TPropInfo*>& Props) {
  std::vector<std::string> Out;
  for (const TPropInfo* P : Props) Out.emplace_back(P->Name);
  return Out;
}

TEST(TypeInfo, BasePublishesNameAndTag) {
  const TClassInfo& Base = ComponentClassInfo();
  EXPECT_EQ(Base.ClassName, "TComponent");
  EXPECT_EQ(Names(GetPropList(Base)), (std::vector<std::string>{"Name", "Tag"}));
  TComponent C;
  // GetPropInfo gives null for an unknown name, so these dereferences rely on the list checked
  // above. The lookups of tag and NAME show that case is ignored.
  SetPropValue(C, *GetPropInfo(Base, "Name"), std::string("Named"));
  SetPropValue(C, *GetPropInfo(Base, "tag"), std::int64_t{-7});
  EXPECT_EQ(C.Name(), "Named");
  EXPECT_EQ(C.Tag(), -7);
  EXPECT_EQ(std::get<std::string>(GetPropValue(C, *GetPropInfo(Base, "NAME"))), "Named");
}

// The form text lists its properties in this same order, so reordering the declarations also
// changes what is written.
TEST(TypeInfo, DerivedListsAncestorsFirstInDeclarationOrder) {
  EXPECT_EQ(Names(GetPropList(GadgetClass())),
            (std::vector<std::string>{"Name", "Tag", "Shade", "Size", "Caption", "Serial"}));
  EXPECT_EQ(GetPropInfo(GadgetClass(), "Colour"), nullptr);
}

TEST(TypeInfo, EnumerationNamesInValueOrderIgnoringCase) {
  for (std::int64_t I = 0; I < 3; ++I) {
    const std::string_view Name = GetEnumName(ShadeType, I);
    EXPECT_EQ(Name, ShadeNames[static_cast<std::size_t>(I)]);
    EXPECT_EQ(GetEnumValue(ShadeType, Name), I);
  }
  EXPECT_EQ(GetEnumValue(ShadeType, "bLUE"), 2);
  // False means no value here, which differs from the value 0: the loop above requires the first
  // name to be found as 0.
  EXPECT_FALSE(GetEnumValue(ShadeType, "Purple"));
  EXPECT_FALSE(GetEnumValue(ShadeType, ""));
  // Values run from 0 to 2; one step outside either end gives an empty name and does not raise.
  EXPECT_EQ(GetEnumName(ShadeType, 3), "");
  EXPECT_EQ(GetEnumName(ShadeType, -1), "");
}

TEST(TypeInfo, TypeErasedAccessReachesTheAccessors) {
  TGadget G;
  const TPropInfo& Shade = *GetPropInfo(GadgetClass(), "Shade");
  EXPECT_EQ(std::get<std::int64_t>(GetPropValue(G, Shade)), 0);
  // An enumeration travels as its integer value, so 2 arrives at the setter as Blue.
  SetPropValue(G, Shade, std::int64_t{2});
  EXPECT_EQ(G.Shade(), TShade::Blue);
}

TEST(TypeInfo, CheckedWriteRefusesBadValuesAndChangesNothing) {
  TGadget G;
  // Green is not the default, so a refused write that reset Shade would show as well.
  G.SetShade(TShade::Green);
  const TPropInfo& Shade = *GetPropInfo(GadgetClass(), "Shade");
  EXPECT_THROW(SetPropValue(G, Shade, std::int64_t{3}), Exception);
  EXPECT_THROW(SetPropValue(G, Shade, std::int64_t{-1}), Exception);
  // Even a valid enumeration name is refused as a string; this level takes only the integer value.
  EXPECT_THROW(SetPropValue(G, Shade, std::string("Blue")), Exception);
  EXPECT_THROW(SetPropValue(G, *GetPropInfo(GadgetClass(), "Caption"), std::int64_t{1}), Exception);
  EXPECT_THROW(SetPropValue(G, *GetPropInfo(GadgetClass(), "Serial"), std::int64_t{1}), Exception);
  EXPECT_EQ(G.Shade(), TShade::Green);
  EXPECT_EQ(G.Caption(), "");
}

TEST(ClassRegistry, FindsByTypeNameAndObject) {
  const TClassInfo& Gadget = GadgetClass();
  EXPECT_EQ(FindClass(std::type_index(typeid(TGadget))), &Gadget);
  EXPECT_EQ(FindClass("tgadget"), &Gadget);
  EXPECT_EQ(FindClass("TComponent"), &ComponentClassInfo());
  EXPECT_EQ(FindClass("TNothing"), nullptr);
  TGadget G;
  // Looking through a base reference proves that the object's actual class decides, not the
  // declared type.
  const TComponent& AsBase = G;
  EXPECT_EQ(ClassOf(AsBase), &Gadget);
}

class TUnlisted : public TComponent {};

TEST(ClassRegistry, UnregisteredClassIsNotFound) {
  TUnlisted U;
  // The result is null, not the entry of the registered ancestor TComponent.
  EXPECT_EQ(ClassOf(U), nullptr);
}

TEST(ClassRegistry, SameEntryTwiceIsHarmlessButAClashIsRefused) {
  const TClassInfo& Gadget = GadgetClass();
  EXPECT_NO_THROW(RegisterClass(Gadget));
  // Each entry clashes in one way only: the first reuses a registered type under a new name, the
  // second reuses a name that differs just in case. Both are locals, so a registry that kept one
  // would hold a dangling address after the test.
  const TClassInfo SameType{"TOtherName", typeid(TGadget), &ComponentClassInfo(), {}, nullptr};
  const TClassInfo SameName{"TGADGET", typeid(TUnlisted), &ComponentClassInfo(), {}, nullptr};
  EXPECT_THROW(RegisterClass(SameType), Exception);
  EXPECT_THROW(RegisterClass(SameName), Exception);
  EXPECT_EQ(FindClass("TOtherName"), nullptr);
  EXPECT_EQ(FindClass(std::type_index(typeid(TUnlisted))), nullptr);
}

TEST(ClassRegistry, MalformedEntriesAreRefused) {
  // The accessors are borrowed from working properties, so each array has a single fault. A null
  // setter is not one of them: it marks a read-only property.
  static const TPropInfo EnumWithoutType[] = {
      {"Bad", TTypeKind::tkEnumeration, nullptr, GadgetProps[0].Get, GadgetProps[0].Set, std::nullopt}};
  static const TPropInfo NoGetter[] = {{"Bad", TTypeKind::tkInteger, nullptr, nullptr, nullptr, std::nullopt}};
  static const TPropInfo BadName[] = {
      {"Two words", TTypeKind::tkInteger, nullptr, GadgetProps[1].Get, nullptr, std::nullopt}};
  const TClassInfo Entries[] = {
      {"TBad1", typeid(TUnlisted), &ComponentClassInfo(), EnumWithoutType, nullptr},
      {"TBad2", typeid(TUnlisted), &ComponentClassInfo(), NoGetter, nullptr},
      {"TBad3", typeid(TUnlisted), &ComponentClassInfo(), BadName, nullptr},
      {"Not a name", typeid(TUnlisted), &ComponentClassInfo(), {}, nullptr},
  };
  for (const TClassInfo& Entry : Entries) EXPECT_THROW(RegisterClass(Entry), Exception) << Entry.ClassName;
  // All four entries share TUnlisted, so this one lookup shows that none was kept. The other
  // registry tests also need that type to stay unregistered.
  EXPECT_EQ(FindClass(std::type_index(typeid(TUnlisted))), nullptr);
}

}  // namespace
}  // namespace Twofish::Platform::Testing
