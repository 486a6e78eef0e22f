// What the mode targets share: a raw key of a length the input picks (now
// and then one the modes refuse), the GHASH kernel, and the check that a
// refusal is the library's own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "modes/CoreKernels.h"
#include "modes/ModeAccess.h"

namespace Twofish::Fuzz {

using TBytes = std::vector<std::uint8_t>;

inline TBytes BytesOf(TFuzzInput& In, std::size_t Count) {
  const std::string s = In.Bytes(Count);
  return TBytes(s.begin(), s.end());
}

// 16, 24 or 32 bytes, and one time in sixteen another length up to 40.
inline TBytes RawKey(TFuzzInput& In) {
  const std::uint8_t pick = In.Byte();
  const std::size_t sizes[] = {16, 24, 32};
  return BytesOf(In, pick % 16 == 15 ? (pick >> 4) * 40 / 16 : sizes[pick % 3]);
}

inline bool ValidKey(const TBytes& Key) { return Key.size() == 16 || Key.size() == 24 || Key.size() == 32; }

// Runs Call, which must throw E with the library's own message, and tells
// whether it threw.
template <class E, class F>
bool Refused(F&& Call) {
  try {
    Call();
  } catch (const E& e) {
    RequireOwnMessage(e);
    return true;
  }
  return false;
}

// The kernels in force with the GHASH and counter kernels the input picks.
inline Modes::TKernelSet WithModeKernels(std::uint8_t Choice) {
  Modes::TKernelSet s = Modes::InForce();
  const auto hashes = Modes::GhashKernels();
  const auto counters = Modes::CounterKernels();
  s.Ghash = &hashes[Choice % hashes.size()];
  s.Counter = &counters[Choice / hashes.size() % counters.size()];
  return s;
}

}  // namespace Twofish::Fuzz
