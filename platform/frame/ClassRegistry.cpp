// The registry of component classes. Registration normally happens at load
// time, but a lock keeps late registration safe next to lookups.
#include "platform/frame/ClassRegistry.h"

#include <mutex>
#include <string>
#include <vector>

#include <twofish/Exception.h>
#include "platform/frame/Identifier.h"

namespace Twofish::Platform {
namespace {

struct TRegistry {
  std::mutex Lock;
  std::vector<const TClassInfo*> Classes{&ComponentClassInfo()};
};

TRegistry& Registry() {
  static TRegistry Instance;
  return Instance;
}

// The form store relies on these; a faulty table is refused at once rather
// than crashing a later read.
void CheckEntry(const TClassInfo& Class) {
  const std::string Name(Class.ClassName);
  if (!IsIdent(Name)) throw Exception("'" + Name + "' is not a valid class name");
  for (const TPropInfo& Prop : Class.Properties) {
    const bool EnumOk = Prop.Kind != TTypeKind::tkEnumeration || Prop.EnumType != nullptr;
    if (!IsIdent(Prop.Name) || Prop.Get == nullptr || !EnumOk)
      throw Exception("Class " + Name + " has a malformed property entry");
  }
}

}  // namespace

void RegisterClass(const TClassInfo& Class) {
  CheckEntry(Class);
  TRegistry& R = Registry();
  const std::lock_guard Guard(R.Lock);
  for (const TClassInfo* Known : R.Classes) {
    if (Known == &Class) return;
    if (Known->Type == Class.Type || SameText(Known->ClassName, Class.ClassName))
      throw Exception("Class " + std::string(Class.ClassName) + " is already registered");
  }
  R.Classes.push_back(&Class);
}

const TClassInfo* FindClass(std::type_index Type) noexcept {
  TRegistry& R = Registry();
  const std::lock_guard Guard(R.Lock);
  for (const TClassInfo* Known : R.Classes)
    if (Known->Type == Type) return Known;
  return nullptr;
}

const TClassInfo* FindClass(std::string_view ClassName) noexcept {
  TRegistry& R = Registry();
  const std::lock_guard Guard(R.Lock);
  for (const TClassInfo* Known : R.Classes)
    if (SameText(Known->ClassName, ClassName)) return Known;
  return nullptr;
}

const TClassInfo* ClassOf(const TComponent& Object) noexcept { return FindClass(std::type_index(typeid(Object))); }

}  // namespace Twofish::Platform
