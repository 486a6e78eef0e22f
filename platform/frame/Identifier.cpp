// Identifiers and their case-blind comparison.
#include "platform/frame/Identifier.h"

#include <cstddef>

namespace Twofish::Platform {
namespace {

constexpr bool IsLetter(char C) noexcept {
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_';
}

constexpr bool IsDigit(char C) noexcept { return C >= '0' && C <= '9'; }

constexpr char Upper(char C) noexcept {
  return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C;
}

}  // namespace

bool IsIdent(std::string_view Text) noexcept {
  if (Text.empty() || !IsLetter(Text.front())) return false;
  for (const char C : Text)
    if (!IsLetter(C) && !IsDigit(C)) return false;
  return true;
}

bool SameText(std::string_view A, std::string_view B) noexcept {
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I)
    if (Upper(A[I]) != Upper(B[I])) return false;
  return true;
}

}  // namespace Twofish::Platform
