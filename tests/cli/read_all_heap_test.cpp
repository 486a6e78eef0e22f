// ReadAll holds the whole input of --text, plaintext when encrypting: it
// lets go of no copy of it, neither as it grows nor when a read fails part
// way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include <twofish/Twofish.h>

#include "cli/io/WholeStream.h"
#include "cli/secrets/Wipes.h"
#include "support/FreedBlocks.h"

namespace {

using Twofish::Test::FreedFound;
using Twofish::Test::FreedMarker;
using Twofish::Test::FreedWatching;

// Size bytes of markers; then the end, or a failure when Fails.
class TMarkerStream : public Twofish::TStream {
 public:
  TMarkerStream(std::int64_t Size, bool Fails) : FLeft(Size), FFails(Fails) {}
  std::int64_t Size() override { return 0; }
  std::int64_t Position() override { return 0; }
  void SetPosition(std::int64_t) override {}
  std::int32_t Write(const void*, std::int32_t) override { return 0; }
  std::int32_t Read(void* Buffer, std::int32_t Count) override {
    if (FLeft == 0 && FFails) throw Twofish::EInOutError("Twofish: read failed");
    const auto N = static_cast<std::int32_t>(std::min<std::int64_t>(Count, FLeft));
    for (std::int32_t I = 0; I < N; I += 16)
      std::memcpy(static_cast<char*>(Buffer) + I, FreedMarker, static_cast<std::size_t>(std::min(16, N - I)));
    FLeft -= N;
    return N;
  }

 private:
  std::int64_t FLeft;
  bool FFails;
};

TEST(CliReadAllHeap, NoCopyOfTheInputIsLeftInFreedMemory) {
  // Whole chunks of the read, so the failing read comes after the last one
  // and the string has grown several times by then.
  constexpr std::int64_t Size = 5 * (1 << 16);
  for (const bool Fails : {false, true}) {
    FreedFound = 0;
    bool Raised = false;
    FreedWatching = true;
    try {
      TMarkerStream Source(Size, Fails);
      std::string Data = Twofish::Cli::ReadAll(Source);
      Raised = Data.size() != static_cast<std::size_t>(Size);
      Twofish::Cli::Wipe(Data);
    } catch (const Twofish::EInOutError&) {
      Raised = true;
    }
    FreedWatching = false;
    EXPECT_EQ(Raised, Fails) << (Fails ? "the failing read did not raise" : "a whole read came back short");
    EXPECT_EQ(FreedFound.load(), 0) << (Fails ? "after a failed read" : "after a whole read");
  }
}

}  // namespace
