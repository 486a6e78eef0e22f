// The implementations of bulk work on independent blocks, and which one runs.
//
// Every implementation gives the same bytes; they differ in speed and in the
// instructions they need. The fastest one this CPU offers is chosen at the
// first use, once. Tests name each one in turn to check it against the others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/BlockCipher.h"

namespace Twofish::Core {

// Blocks whole blocks from In to Out; In and Out are the same bytes or do not
// overlap at all.
using BlocksFn = void (*)(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks);

struct BulkPath {
  std::string_view Name;
  BlocksFn Encrypt;
  BlocksFn Decrypt;
};

// The implementations this CPU can run, the one-block-at-a-time "reference"
// first, then "portable", and as the CPU has them the gathers "avx2" and
// "avx512", the byte-shuffle kernels "avx2_sliced" and "avx512_sliced", and
// the byte-permute kernel "avx512gfni_permute". Fixed for the life of the
// process.
std::span<const BulkPath> Paths();

// The implementation in force.
const BulkPath& ActivePath();

// Puts the named implementation in force for the whole process. False, and
// nothing changed, when this CPU does not offer it. Meant for tests: it must
// not race with bulk work on other threads.
bool UsePath(std::string_view Name);

// Puts an implementation in force for the life of the object, then restores
// the one before.
class ScopedPath {
 public:
  explicit ScopedPath(std::string_view Name);
  ~ScopedPath();
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;

  // Whether the named implementation is the one in force.
  bool Engaged() const { return FEngaged; }

 private:
  const BulkPath* FPrevious;
  bool FEngaged;
};

}  // namespace Twofish::Core
