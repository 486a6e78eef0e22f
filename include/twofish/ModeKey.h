/// @file
/// The key schedule a mode object owns, made from the cipher's raw key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <twofish/Export.h>
#include <twofish/KeyState.h>
#include <twofish/Wiped.h>

namespace Twofish {

/// A key schedule from the cipher's own key: 16, 24 or 32 bytes, taken as
/// they are (no padding, no truncation, unlike the component's key string).
/// Wiped when destroyed or moved from; movable, not copyable.
class TWOFISH_API TModeKey {
 public:
  /// Builds the schedule of Key; throws EKeyError, naming the lengths
  /// allowed, for any other length.
  explicit TModeKey(std::span<const std::uint8_t> Key);

  /// The key state, low level: what the kernels read.
  const Core::Key& State() const noexcept { return *FKey; }

 private:
  TWiped<Core::Key> FKey;
};

}  // namespace Twofish
