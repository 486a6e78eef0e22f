// A memory stream wipes the storage it lets go of: what it held, plaintext
// say, is not left in the heap when it grows, shrinks or is destroyed.
#include <gtest/gtest.h>

#include <twofish/Twofish.h>

#include "support/FreedBlocks.h"

namespace Twofish {
namespace {

using Test::FreedFound;
using Test::FreedMarker;
using Test::FreedWatching;

TEST(MemoryStreamWipe, StorageLetGoOfHoldsNoneOfTheData) {
  FreedFound = 0;
  FreedWatching = true;
  {
    TMemoryStream S;
    // One block at a time, so the storage grows many times over.
    for (int I = 0; I < 600; ++I) S.Write(FreedMarker, 16);
    S.SetSize(8);
    S.SetSize(4000);
    S.SetPosition(0);
    for (int I = 0; I < 4; ++I) S.Write(FreedMarker, 16);
  }
  FreedWatching = false;
  EXPECT_EQ(FreedFound.load(), 0);
}

}  // namespace
}  // namespace Twofish
