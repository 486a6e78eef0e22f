// A key schedule run from a static initialiser of another translation unit,
// which may run before the tables' own start-up hook.
#include <gtest/gtest.h>

#include <vector>

#include "CoreKey.h"
#include "core/math/Tables.h"
#include "support/Vectors.h"

namespace Twofish::Test {
namespace {

struct EarlyKey {
  EarlyKey() {
    BuildsBefore = Core::TableBuildCount();
    Key.Load(std::vector<std::uint8_t>(16), 128);
  }
  std::uint32_t BuildsBefore = 0;
  CoreKey Key;
};

const EarlyKey Early;

TEST(EarlyKeySchedule, GetsRealTablesAndTheLoadBuildsOnce) {
  // The first record of the table file: the all-zero 128-bit key.
  const Kat first = LoadKats(VectorPath("ecb_tbl.txt")).front();
  ASSERT_EQ(first.Key, std::vector<std::uint8_t>(16));
  EXPECT_EQ(Encrypt(Early.Key, first.Pt), first.Ct);
  EXPECT_EQ(Core::TableBuildCount(), 1u);
  // Whether this run really beat the hook depends on the link order.
  RecordProperty("RanBeforeStartUpHook", Early.BuildsBefore == 0 ? "yes" : "no");
}

}  // namespace
}  // namespace Twofish::Test
