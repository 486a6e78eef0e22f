// The fixed tables, the RS code, the rotations and the once-per-load build.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>

#include "core/front/KeySchedule.h"
#include <twofish/Rotate.h>
#include "core/math/Tables.h"

namespace Twofish {
namespace {

// Plain shift-and-add multiplication in GF(2^8) modulo Poly, written apart
// from the library's shortcuts so the tables are checked independently.
std::uint8_t GfMul(std::uint8_t a, std::uint8_t b, unsigned Poly) {
  // For each set bit i of b, a doubled i times is added into r, and addition in this field is XOR.
  // With a = 0x80, b = 2 and Poly = 0x169, the first shift gives 0x100, the reduction turns that
  // into 0x69, and bit 1 of b puts 0x69 in r.
  unsigned r = 0;
  unsigned x = a;
  for (int i = 0; i < 8; ++i, x <<= 1) {
    // Reducing before the add keeps x below 0x100 whenever it enters r: Poly has bit 8 set, so the
    // XOR clears that bit.
    if (x & 0x100) x ^= Poly;
    if (b >> i & 1) r ^= x;
  }
  return static_cast<std::uint8_t>(r);
}

// Shifts rather than a memory copy put the lowest byte first on hosts of either byte order.
std::array<std::uint8_t, 4> Bytes(std::uint32_t w) {
  return {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w >> 16),
          static_cast<std::uint8_t>(w >> 24)};
}

TEST(Tables, QTablesArePermutationsWithThePublishedFirstValues) {
  EXPECT_EQ(Core::Q0[0], 0xA9);
  EXPECT_EQ(Core::Q1[0], 0x75);
  // 256 inputs that reach all 256 byte values must reach each exactly once, so two full seen
  // arrays prove that both tables are permutations.
  bool seen0[256]{}, seen1[256]{};
  for (int x = 0; x < 256; ++x) {
    seen0[Core::Q0[x]] = true;
    seen1[Core::Q1[x]] = true;
  }
  for (int y = 0; y < 256; ++y) EXPECT_TRUE(seen0[y] && seen1[y]) << "value " << y << " missing";
}

TEST(Tables, MdsTableFirstEntriesMatchThePublishedBytes) {
  Core::RequireTables();
  using B4 = std::array<std::uint8_t, 4>;
  // Bytes lists the lowest byte first, so this entry is the word 0xBCBC3275. Its lowest byte is
  // Q1[0] itself, since the matrix has 0x01 there.
  EXPECT_EQ(Bytes(Core::MDSTable[0][0]), (B4{0x75, 0x32, 0xBC, 0xBC}));
  EXPECT_EQ(Bytes(Core::MDSTable[1][0]), (B4{0x39, 0x39, 0xD9, 0xA9}));
  EXPECT_EQ(Bytes(Core::MDSTable[2][0]), (B4{0x32, 0xBC, 0x75, 0xBC}));
  EXPECT_EQ(Bytes(Core::MDSTable[3][0]), (B4{0xD9, 0xA9, 0x39, 0xD9}));
}

// Every entry is the MDS column j times the q that ends byte path j.
TEST(Tables, MdsTableIsTheMdsColumnTimesTheLastPermutation) {
  Core::RequireTables();
  constexpr std::uint8_t Mds[4][4] = {
      {0x01, 0xEF, 0x5B, 0x5B}, {0x5B, 0xEF, 0xEF, 0x01}, {0xEF, 0x5B, 0x01, 0xEF}, {0xEF, 0x01, 0xEF, 0x5B}};
  const std::uint8_t* lastQ[4] = {Core::Q1, Core::Q0, Core::Q1, Core::Q0};
  for (int j = 0; j < 4; ++j) {
    for (int x = 0; x < 256; ++x) {
      const std::uint8_t y = lastQ[j][x];
      std::uint32_t want = 0;
      // Row 0 lands in the lowest byte and row 3 in the highest; the product is widened first so
      // that the shift by 24 stays unsigned.
      for (int row = 0; row < 4; ++row) want |= std::uint32_t{GfMul(Mds[row][j], y, 0x169)} << (8 * row);
      ASSERT_EQ(Core::MDSTable[j][x], want) << "table " << j << " entry " << x;
    }
  }
}

TEST(RSCode, UnitPairsGiveTheFirstAndFifthColumns) {
  using B4 = std::array<std::uint8_t, 4>;
  // A single key byte of 1 picks out one matrix column: the lowest byte of the first word selects
  // column 0, that of the second word column 4.
  EXPECT_EQ(Bytes(Core::RSEncode(1, 0)), (B4{0x01, 0xA4, 0x02, 0xA4}));
  EXPECT_EQ(Bytes(Core::RSEncode(0, 1)), (B4{0x5A, 0x1E, 0x47, 0x58}));
}

TEST(RSCode, EqualsTheRsMatrixTimesTheEightKeyBytes) {
  constexpr std::uint8_t Rs[4][8] = {{0x01, 0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E},
                                     {0xA4, 0x56, 0x82, 0xF3, 0x1E, 0xC6, 0x68, 0xE5},
                                     {0x02, 0xA1, 0xFC, 0xC1, 0x47, 0xAE, 0x3D, 0x19},
                                     {0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E, 0x03}};
  std::mt19937 rng(7);
  for (int n = 0; n < 200; ++n) {
    const std::uint32_t even = rng(), odd = rng();
    const auto e = Bytes(even), o = Bytes(odd);
    const std::uint8_t m[8] = {e[0], e[1], e[2], e[3], o[0], o[1], o[2], o[3]};
    std::uint32_t want = 0;
    for (int row = 0; row < 4; ++row) {
      std::uint8_t s = 0;
      // The RS product reduces by 0x14D, not by the 0x169 of the MDS product, so the two must not
      // share a polynomial.
      for (int col = 0; col < 8; ++col) s ^= GfMul(Rs[row][col], m[col], 0x14D);
      want |= std::uint32_t{s} << (8 * row);
    }
    ASSERT_EQ(Core::RSEncode(even, odd), want) << std::hex << even << " " << odd;
  }
}

TEST(Rotate, ByteShiftTable) {
  EXPECT_EQ(BLU[0], 0u);
  EXPECT_EQ(BLU[1], 8u);
  EXPECT_EQ(BLU[2], 16u);
  EXPECT_EQ(BLU[3], 24u);
}

TEST(Rotate, CountIsTakenModulo32InEitherSign) {
  struct Case {
    std::uint32_t Value;
    std::int32_t Count;
    std::uint32_t Left, Right;
  };
  // Only the count modulo 32 matters. 33 acts as 1, INT32_MIN is a multiple of 32 and turns
  // nothing, and INT32_MAX leaves 31, so left by it equals right by 1: 0x12345678 becomes
  // 0x091A2B3C.
  const Case cases[] = {
      {0x80000001u, 1, 0x00000003u, 0xC0000000u},
      {0x12345678u, 8, 0x34567812u, 0x78123456u},
      {0x12345678u, 0, 0x12345678u, 0x12345678u},
      {0x12345678u, 32, 0x12345678u, 0x12345678u},
      {0x80000001u, 33, 0x00000003u, 0xC0000000u},
      {0x80000001u, -1, 0xC0000000u, 0x00000003u},
      {0x12345678u, -8, 0x78123456u, 0x34567812u},
      {0x12345678u, INT32_MIN, 0x12345678u, 0x12345678u},
      {0x12345678u, INT32_MAX, 0x091A2B3Cu, 0x2468ACF0u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LRot32(c.Value, c.Count), c.Left) << "count " << c.Count;
    EXPECT_EQ(RRot32(c.Value, c.Count), c.Right) << "count " << c.Count;
  }
}

// The load-time start-up has run (the count is below zero): another start-up
// must not rebuild, and only a start-up after the matching shut-down does.
TEST(ModuleUseCount, SecondStartUpBuildsNothingUntilShutDown) {
  Core::RequireTables();
  const std::uint32_t builds = Core::TableBuildCount();
  ASSERT_GE(builds, 1u);
  std::uint32_t before[4][256];
  std::memcpy(before, Core::MDSTable, sizeof before);

  Core::ModuleStartUp();
  EXPECT_EQ(Core::TableBuildCount(), builds);
  Core::ModuleShutDown();
  EXPECT_EQ(Core::TableBuildCount(), builds);

  Core::ModuleShutDown();  // the load's own start-up is now undone
  // This start-up must rebuild, and it also restores the balance that the load left, so tests run
  // later in the process find the same use count.
  Core::ModuleStartUp();
  EXPECT_EQ(Core::TableBuildCount(), builds + 1);
  EXPECT_EQ(std::memcmp(before, Core::MDSTable, sizeof before), 0);

  Core::RequireTables();
  EXPECT_EQ(Core::TableBuildCount(), builds + 1);
}

}  // namespace
}  // namespace Twofish
