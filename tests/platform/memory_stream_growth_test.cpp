// A memory stream growing under writes that start inside it and run past its
// end, or start at or beyond the end: the old bytes before the position stay,
// a gap reads as zeros, and size and position follow the last byte written.
#include <gtest/gtest.h>

#include <algorithm>

#include <twofish/Twofish.h>

#include "support/TempDir.h"

namespace Twofish {
namespace {

using Test::Bytes;
using Test::Pattern;

Bytes ContentOf(TMemoryStream& S) { return Bytes(S.Memory(), S.Memory() + S.Size()); }

TEST(MemoryStreamGrowth, WritesAcrossTheEnd) {
  struct Case {
    const char* What;
    std::int64_t Start;  // position of the write in a stream of 100 bytes
    std::int32_t Count;
  };
  const Case Cases[] = {
      {"inside and past the end", 90, 30},
      {"at the end", 100, 30},
      {"beyond the end", 110, 30},
      {"one byte past the end", 99, 2},
  };
  const Bytes Old = Pattern(100, 1);
  const Bytes New = Pattern(30, 2);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TMemoryStream S;
    ASSERT_EQ(S.Write(Old.data(), 100), 100);
    S.SetPosition(C.Start);
    EXPECT_EQ(S.Write(New.data(), C.Count), C.Count);

    Bytes Expected = Old;
    Expected.resize(static_cast<std::size_t>(std::max<std::int64_t>(100, C.Start + C.Count)), 0);
    std::copy_n(New.begin(), C.Count, Expected.begin() + C.Start);
    EXPECT_EQ(ContentOf(S), Expected);
    EXPECT_EQ(S.Position(), C.Start + C.Count);
  }
}

// Many small writes from empty, as a stream operation makes them.
TEST(MemoryStreamGrowth, PiecesFromEmpty) {
  const Bytes Data = Pattern(3 * 4096 + 17, 5);
  TMemoryStream S;
  for (std::size_t From = 0; From < Data.size(); From += 4096) {
    const auto N = static_cast<std::int32_t>(std::min<std::size_t>(4096, Data.size() - From));
    ASSERT_EQ(S.Write(Data.data() + From, N), N);
  }
  EXPECT_EQ(ContentOf(S), Data);
  EXPECT_EQ(S.Position(), static_cast<std::int64_t>(Data.size()));
}

}  // namespace
}  // namespace Twofish
