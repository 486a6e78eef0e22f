#include "modes/TagCompare.h"

namespace Twofish::Modes {

// Every byte is read whatever the earlier ones were, and the difference is
// hidden from the optimiser before it is tested, so that it cannot stop at
// the first mismatch.
bool TagsEqual(std::span<const std::uint8_t> A, std::span<const std::uint8_t> B) noexcept {
  if (A.size() != B.size()) return false;
  std::uint32_t diff = 0;
  for (std::size_t i = 0; i < A.size(); ++i) diff |= static_cast<std::uint32_t>(A[i] ^ B[i]);
  asm volatile("" : "+r"(diff));
  return ((diff - 1) >> 8) & 1;
}

}  // namespace Twofish::Modes
