// The design-time palette: pages of component classes, as the design
// environment shows them.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frame/TypeInfo.h"

namespace Twofish::Platform {

using TComponentClass = const TClassInfo*;

// Puts Classes on the palette page Page, in the order given, after those
// already there, and registers each class (RegisterClass). A class already on
// that page stays where it is. An empty page name or a null class raises
// Exception before anything is added.
void RegisterComponents(std::string_view Page, std::span<const TComponentClass> Classes);
void RegisterComponents(std::string_view Page, std::initializer_list<TComponentClass> Classes);

// The page names in the order they were first used.
std::vector<std::string> PalettePages();
// The classes on Page (exact name), empty when there is no such page.
std::vector<TComponentClass> PaletteClasses(std::string_view Page);

}  // namespace Twofish::Platform
