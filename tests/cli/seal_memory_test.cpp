// What held secrets in seal and open is wiped before it goes: the chunk
// buffers, which hold plaintext, before they return to the heap, and
// Argon2id's memory before libsodium hands it back to the system. This
// program replaces operator new and delete (FreedBlocks.cpp) and munmap,
// so it runs alone and without valgrind.
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#include <sodium.h>

#include "cli/io/SpanStream.h"
#include "cli/seal/KeyDerivation.h"
#include "cli/seal/Payload.h"
#include "support/FreedBlocks.h"

namespace {

// Regions of a mebibyte or more unmapped while Watching, and how many of
// them still held a non-zero byte.
std::atomic<bool> UnmapWatching{false};
std::atomic<int> LargeUnmaps{0};
std::atomic<int> UnwipedUnmaps{0};

}  // namespace

// The command's munmap wrap ends here, as every call to munmap does.
extern "C" int munmap(void* Address, std::size_t Size) {
  if (UnmapWatching && Size >= (1u << 20)) {
    ++LargeUnmaps;
    const auto* Bytes = static_cast<const std::uint8_t*>(Address);
    for (std::size_t i = 0; i < Size; ++i)
      if (Bytes[i] != 0) {
        ++UnwipedUnmaps;
        break;
      }
  }
  return static_cast<int>(syscall(SYS_munmap, Address, Size));
}

namespace {

namespace Seal = Twofish::Cli::Seal;
using Twofish::Test::FreedFound;
using Twofish::Test::FreedMarker;
using Twofish::Test::FreedWatching;

constexpr std::array<std::uint8_t, 16> Salt{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr Seal::TArgon2Params Small{1, 8 * 1024, 1};

TEST(SealMemory, ArgonMemoryIsWipedBeforeItGoesBack) {
  const std::uint8_t Passphrase[] = {'p', 'a', 's', 's'};
  Seal::TKey Key;
  LargeUnmaps = 0;
  UnwipedUnmaps = 0;
  UnmapWatching = true;
  Seal::Argon2id(Passphrase, Salt, Small, Key);
  UnmapWatching = false;
  EXPECT_GE(LargeUnmaps.load(), 1);
  EXPECT_EQ(UnwipedUnmaps.load(), 0);
}

// The same derivation through libsodium alone leaves its memory as it was:
// what the wipe above is for, and proof that the check sees it.
TEST(SealMemory, LibsodiumAloneUnmapsArgonMemoryUnwiped) {
  ASSERT_GE(sodium_init(), 0);
  std::uint8_t Out[32];
  LargeUnmaps = 0;
  UnwipedUnmaps = 0;
  UnmapWatching = true;
  ASSERT_EQ(crypto_pwhash(Out, sizeof Out, "pass", 4, Salt.data(), Small.Passes, Small.MemoryKiB * 1024u,
                          crypto_pwhash_ALG_ARGON2ID13),
            0);
  UnmapWatching = false;
  EXPECT_GE(UnwipedUnmaps.load(), 1);
}

// Plaintext of markers through seal, and back through open, on several
// threads: no freed block holds a marker afterwards.
TEST(SealMemory, ChunkBuffersAreWipedBeforeTheyAreFreed) {
  std::vector<std::uint8_t> Plain(9 * 65536 + 1000);
  for (std::size_t i = 0; i < Plain.size(); i += 16)
    std::memcpy(Plain.data() + i, FreedMarker, std::min<std::size_t>(16, Plain.size() - i));
  Seal::TKey Key;
  Key->fill(0x42);
  Twofish::Cli::TProgress Quiet(false, -1);
  std::vector<std::uint8_t> Sealed;
  struct TSink : Twofish::TStream {
    explicit TSink(std::vector<std::uint8_t>& To) : FTo(To) {}
    std::int64_t Size() override { return 0; }
    std::int64_t Position() override { return 0; }
    void SetPosition(std::int64_t) override {}
    std::int32_t Read(void*, std::int32_t) override { return 0; }
    std::int32_t Write(const void* Buffer, std::int32_t Count) override {
      FTo.insert(FTo.end(), static_cast<const std::uint8_t*>(Buffer), static_cast<const std::uint8_t*>(Buffer) + Count);
      return Count;
    }
    std::vector<std::uint8_t>& FTo;
  };
  Sealed.reserve(Plain.size() + 4096);
  std::vector<std::uint8_t> Opened;
  Opened.reserve(Plain.size());
  FreedFound = 0;
  FreedWatching = true;
  {
    Twofish::Cli::TSpanStream Source(Plain);
    TSink Dest(Sealed);
    Seal::SealPayload(Key, Source, Dest, 4, Quiet);
  }
  {
    Twofish::Cli::TSpanStream Source(Sealed);
    TSink Dest(Opened);
    EXPECT_EQ(Seal::OpenPayload(Key, Source, Dest, 4, Quiet).Fault, Seal::TChunkFault::None);
  }
  FreedWatching = false;
  EXPECT_TRUE(Opened == Plain);
  EXPECT_EQ(FreedFound.load(), 0);
}

}  // namespace
