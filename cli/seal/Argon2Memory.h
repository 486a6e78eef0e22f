// libsodium hands Argon2id's memory back to the system with munmap without
// clearing it. The command links libsodium statically and has its calls to
// munmap come through here (the linker's --wrap), so that while a
// derivation runs on this thread every region is wiped before it goes.
#pragma once

namespace Twofish::Cli::Seal {

// Marks the thread as running a derivation for as long as it lives.
class TArgon2MemoryWipe {
 public:
  TArgon2MemoryWipe() noexcept;
  ~TArgon2MemoryWipe();
  TArgon2MemoryWipe(const TArgon2MemoryWipe&) = delete;
  TArgon2MemoryWipe& operator=(const TArgon2MemoryWipe&) = delete;
};

}  // namespace Twofish::Cli::Seal
