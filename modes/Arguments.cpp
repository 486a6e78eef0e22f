/*
 * Each check compares sizes or addresses, returns silently when they are acceptable and otherwise
 * throws: EKeyError for key lengths, EInputError for the rest. The size messages give both the
 * limit and the actual count, built by the small text helpers.
 */
#include "modes/Arguments.h"

#include <cstdint>
#include <string>

#include <twofish/Errors.h>

namespace Twofish::Modes {
namespace {

std::string Count(std::size_t n) { return std::to_string(n); }

// "16, 24 or 32".
std::string Listed(std::initializer_list<std::size_t> Sizes) {
  std::string text;
  std::size_t i = 0;
  for (const std::size_t s : Sizes) {
    // Two sizes give "16 or 24" with no comma; a single size gets no separator.
    if (i > 0) text += i + 1 == Sizes.size() ? " or " : ", ";
    text += Count(s);
    ++i;
  }
  return text;
}

// Integers, because ordering pointers into unrelated arrays with < is unspecified.
std::uintptr_t Address(const std::uint8_t* p) { return reinterpret_cast<std::uintptr_t>(p); }

}  // namespace

void RequireKeySize(std::size_t Size, std::initializer_list<std::size_t> Allowed) {
  for (const std::size_t s : Allowed)
    if (Size == s) return;
  throw EKeyError("Twofish: the key must be " + Listed(Allowed) + " bytes, not " + Count(Size));
}

void RequireSize(std::string_view What, std::size_t Size, std::size_t Wanted) {
  if (Size != Wanted)
    throw EInputError("Twofish: the " + std::string(What) + " must be " + Count(Wanted) + " bytes, not " + Count(Size));
}

void RequireSizeWithin(std::string_view What, std::size_t Size, std::size_t Least, std::size_t Most) {
  if (Size < Least)
    throw EInputError("Twofish: the " + std::string(What) + " must be at least " + Count(Least) + " bytes, not " +
                      Count(Size));
  if (Size > Most)
    throw EInputError("Twofish: the " + std::string(What) + " must be at most " + Count(Most) + " bytes, not " +
                      Count(Size));
}

void RequireInPlaceOrApart(std::span<const std::uint8_t> In, std::span<const std::uint8_t> Out) {
  // Without this, an empty Out pointing inside In would count as an overlap below.
  if (In.empty() || Out.empty()) return;
  const std::uintptr_t in = Address(In.data()), out = Address(Out.data());
  // Lengths are not compared here, so a shared start passes even when they differ.
  if (in == out) return;
  // Ranges are half-open: with 32 bytes each and In at 100, Out at 132 passes and Out at 116
  // throws.
  if (in < out + Out.size() && out < in + In.size())
    throw EInputError("Twofish: the output overlaps the input without starting at the same byte");
}

}  // namespace Twofish::Modes
