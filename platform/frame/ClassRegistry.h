// The registry of component classes: how a component's class, its name and
// its published properties are found from the object or from a class name,
// as the form store and the palette need.
#pragma once

#include <string_view>
#include <typeindex>

#include <twofish/Component.h>
#include "platform/frame/TypeInfo.h"

namespace Twofish::Platform {

// Adds a class; the entry must live as long as the program (a static). A
// second registration of the same entry does nothing; a different entry with
// the same type or class name raises Exception. TComponent is always there.
void RegisterClass(const TClassInfo& Class);

// The entry for a type or a class name (case ignored), or null.
const TClassInfo* FindClass(std::type_index Type) noexcept;
const TClassInfo* FindClass(std::string_view ClassName) noexcept;

// The entry for an object's own (most derived) class, or null when that
// class was never registered.
const TClassInfo* ClassOf(const TComponent& Object) noexcept;

}  // namespace Twofish::Platform
