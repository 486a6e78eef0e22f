// The design-time palette.
#include "platform/frame/Palette.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Gadget.h"
#include "platform/frame/ClassRegistry.h"
#include <twofish/Exception.h>

namespace Twofish::Platform::Testing {
namespace {

class TWidget : public TComponent {};
// Lives at namespace scope because the palette and the registry hand back the address of the entry
// itself, which the tests compare.
const TClassInfo WidgetClass{"TWidget", typeid(TWidget), &ComponentClassInfo(), {}, nullptr};

bool HasPage(const std::string& Name) {
  const auto Pages = PalettePages();
  return std::find(Pages.begin(), Pages.end(), Name) != Pages.end();
}

TEST(Palette, ClassesSitOnTheirPageInOrderAndAreRegistered) {
  RegisterComponents("Tools", {&WidgetClass, &GadgetClass()});
  EXPECT_EQ(PaletteClasses("Tools"), (std::vector<TComponentClass>{&WidgetClass, &GadgetClass()}));
  EXPECT_EQ(FindClass("TWidget"), &WidgetClass);
  // Again, and with one more page: no duplicates, pages kept apart.
  RegisterComponents("Tools", {&WidgetClass});
  // One class may sit on several pages; duplicates are dropped only within a page.
  RegisterComponents("Extras", {&WidgetClass});
  EXPECT_EQ(PaletteClasses("Tools").size(), 2u);
  EXPECT_EQ(PaletteClasses("Extras"), (std::vector<TComponentClass>{&WidgetClass}));
  EXPECT_TRUE(HasPage("Tools"));
  EXPECT_TRUE(HasPage("Extras"));
  EXPECT_TRUE(PaletteClasses("tools").empty());  // page names are exact
  EXPECT_TRUE(PaletteClasses("Nowhere").empty());
}

// Pages persist between tests, so this one uses a page name of its own.
TEST(Palette, EmptyPageOrNullClassRaisesAndAddsNothing) {
  EXPECT_THROW(RegisterComponents("", {&WidgetClass}), Exception);
  // The null comes after a valid class, so the whole list has to be checked before anything is
  // added; otherwise Broken would already exist with TWidget on it.
  EXPECT_THROW(RegisterComponents("Broken", {&WidgetClass, nullptr}), Exception);
  EXPECT_FALSE(HasPage("Broken"));
  EXPECT_FALSE(HasPage(""));
}

}  // namespace
}  // namespace Twofish::Platform::Testing
