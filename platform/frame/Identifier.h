// Identifiers as the host framework spells them: component, class, property
// and value names. Comparison ignores ASCII case, as the framework's does.
#pragma once

#include <string_view>

namespace Twofish::Platform {

// A letter or underscore, then letters, digits and underscores.
bool IsIdent(std::string_view Text) noexcept;

// Equal apart from the case of ASCII letters.
bool SameText(std::string_view A, std::string_view B) noexcept;

}  // namespace Twofish::Platform
