// The refusals every mode shares, and the comparison of tags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include <twofish/Errors.h>

namespace Twofish::Modes {

// Out of exactly Size bytes, and either the very bytes of In or apart from them.
inline void CheckOutput(std::span<const std::uint8_t> In, std::span<std::uint8_t> Out, std::size_t Size,
                        const char* What) {
  if (Out.size() != Size) throw EInputError(std::string("Twofish: ") + What + ": the output has the wrong size");
  const std::less<const std::uint8_t*> before;
  const std::uint8_t* i = In.data();
  const std::uint8_t* o = Out.data();
  if (i == o || In.empty() || Out.empty()) return;
  if (before(i, o + Out.size()) && before(o, i + In.size()))
    throw EInputError(std::string("Twofish: ") + What + ": the output partly overlaps the input");
}

// Whether two 16-byte tags are equal, in the same time whatever their bytes.
inline bool SameTag(const std::uint8_t* a, const std::uint8_t* b) {
  std::uint8_t d = 0;
  for (int i = 0; i < 16; ++i) d |= static_cast<std::uint8_t>(a[i] ^ b[i]);
  return d == 0;
}

}  // namespace Twofish::Modes
