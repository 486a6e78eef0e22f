#include "cli/seal/Argon2Memory.h"

#include <cstddef>

#include <twofish/SecureZero.h>

namespace {

thread_local bool Deriving = false;

}  // namespace

// Only libsodium's own regions are unmapped while Deriving is set: they are
// its Argon2 blocks, mapped readable and writable.
extern "C" int __real_munmap(void* Address, std::size_t Size);
extern "C" int __wrap_munmap(void* Address, std::size_t Size) {
  if (Deriving) Twofish::SecureZero(Address, Size);
  return __real_munmap(Address, Size);
}

namespace Twofish::Cli::Seal {

TArgon2MemoryWipe::TArgon2MemoryWipe() noexcept { Deriving = true; }
TArgon2MemoryWipe::~TArgon2MemoryWipe() { Deriving = false; }

}  // namespace Twofish::Cli::Seal
