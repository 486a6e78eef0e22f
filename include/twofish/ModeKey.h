// The key schedule a mode object owns, made from the cipher's raw key: 16, 24
// or 32 bytes, taken as they are (no padding, no truncation). Wiped when the
// object is destroyed or moved from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "Export.h"
#include "KeyState.h"
#include "Wiped.h"

namespace Twofish {

class TWOFISH_API TModeKey {
 public:
  // Throws EKeyError for any other length.
  explicit TModeKey(std::span<const std::uint8_t> Key);

  const Core::Key& State() const noexcept { return *FKey; }

 private:
  TWiped<Core::Key> FKey;
};

}  // namespace Twofish
