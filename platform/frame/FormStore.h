// The form store: a component's published properties as text, written and
// read back the way the designer keeps them with a form:
//
//   object Twofish1: TTwofish
//     CipherMode = CBC
//     KeySize = Large256
//     StringMode = smEncode
//   end
//
// The object line carries Name (left out when empty: "object TTwofish") and
// the class. A property with a default is written only when it differs from
// it (Tag when non-zero); one without is always written. Enumerations are
// written by value name, integers in decimal, strings in single quotes with
// '' for a quote. Names of properties, values and classes match ignoring
// case. Child components are not stored.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <twofish/Component.h>

namespace Twofish::Platform {

// The text of Object, whose class must be registered.
std::string WriteComponentText(const TComponent& Object);

// Reads Text into Object. The whole text is checked before anything is set:
// a wrong class, an unknown property or value name, a bad value or malformed
// text raises Exception and leaves Object as it was.
void ReadComponentText(TComponent& Object, std::string_view Text);

// Creates an owner-less component of the registered class that Text names
// and reads Text into it.
std::unique_ptr<TComponent> CreateComponentFromText(std::string_view Text);

}  // namespace Twofish::Platform
