// LoadIVByte folds an IV of any length onto the 16-byte chain by XOR, a whole
// 16 bytes at a time and then the rest: every length, and every count shorter
// than the array, must give the plain byte-by-byte fold.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/FieldAccess.h"

namespace Twofish {
namespace {

TBlock ByteFold(const std::vector<std::uint8_t>& IV, std::size_t Count) {
  TBlock b{};
  for (std::size_t i = 0; i < Count; ++i) b[i % 16] ^= IV[i];
  return b;
}

TEST(IVFold, EveryLengthGivesTheByteByByteFold) {
  std::vector<std::uint8_t> iv(100);
  for (std::size_t i = 0; i < iv.size(); ++i) iv[i] = static_cast<std::uint8_t>(0x9D * i + 0x3B);

  struct Case {
    std::size_t Array, Count;
  };
  const Case cases[] = {{1, 1},   {15, 15}, {16, 16}, {17, 17}, {31, 31}, {32, 32},
                        {33, 33}, {48, 48}, {50, 50}, {100, 100}, {100, 40}, {40, 16}};
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> given(iv.begin(), iv.begin() + static_cast<std::ptrdiff_t>(c.Array));
    TTwofish t;
    TTwofishInspector in(t);
    in.Chain().fill(0x5A);  // the chain before leaves no trace
    t.LoadIVByte(given, static_cast<std::int32_t>(c.Count));
    EXPECT_EQ(in.Chain(), ByteFold(given, c.Count)) << c.Count << " of " << c.Array << " bytes";
    EXPECT_TRUE(in.IVSet());
  }
}

}  // namespace
}  // namespace Twofish
