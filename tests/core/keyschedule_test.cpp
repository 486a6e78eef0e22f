// The key schedule: published intermediate values, the h invariant and the
// rules for key material of every length.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <vector>

#include "core/CoreKey.h"
#include "support/Vectors.h"

namespace Twofish::Test {
namespace {

// Checks what CoreKey::Load makes of key material: the subkeys, the S-box keys and the full
// tables, against listed values and Core::H. The length tests load the same key by two routes,
// once with an odd length or span and once as plain bytes already cut or zero-extended, and
// compare the two states with SameKeyAs. GuardedMaterial adds a page that cannot be read, so that
// an overrun crashes the test. The random material comes from fixed seeds, so each run sees the
// same keys.
constexpr std::int32_t AllBits[] = {128, 192, 256};

std::vector<std::uint8_t> RandomBytes(std::mt19937& rng, std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (auto& b : v) b = static_cast<std::uint8_t>(rng());
  return v;
}

TEST(KeySchedule, MatchesThePublishedSubkeysAndSBoxKeys) {
  const auto keys = LoadIntermediates(VectorPath("ecb_ival.txt"));
  // The counts are asserted first because the loops below index the listed values without any
  // further check.
  ASSERT_EQ(keys.size(), 3u);
  for (const auto& want : keys) {
    SCOPED_TRACE(want.Bits);
    ASSERT_EQ(want.SubKeys.size(), 40u);
    ASSERT_EQ(want.SBoxKeys.size(), static_cast<std::size_t>(want.Bits / 64));
    CoreKey k;
    k.Load(want.Key, want.Bits);
    EXPECT_EQ(k.Bits, want.Bits);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(k.SubKeys[i], want.SubKeys[i]) << "K" << i;
    // The listing gives S_i per key word pair i; h wants them last pair first.
    const int pairs = want.Bits / 64;
    // At 192 bits there are three pairs, so SBoxKeys[2] is held against S_0 and SBoxKeys[0]
    // against S_2.
    for (int i = 0; i < pairs; ++i) EXPECT_EQ(k.SBoxKeys[pairs - 1 - i], want.SBoxKeys[i]) << "pair " << i;
  }
}

TEST(KeySchedule, SBoxesAgreeWithHForEveryKeySize) {
  std::mt19937 rng(1);
  for (const std::int32_t bits : AllBits) {
    SCOPED_TRACE(bits);
    CoreKey k;
    k.Load(RandomBytes(rng, 32), bits);
    // The span covers only the pairs in use, since its length is what tells H the key size.
    const std::span<const std::uint32_t> L(k.SBoxKeys, static_cast<std::size_t>(k.Pairs()));
    for (int n = 0; n < 2000; ++n) {
      const std::uint32_t x = rng();
      // Bytes 0 and 1 of x pick even and odd words in the first half, bytes 2 and 3 the same in
      // the second, which starts at 512. The top byte needs no mask because the shift leaves only
      // eight bits.
      const std::uint32_t g = k.SBox[2 * (x & 0xFF)] ^ k.SBox[2 * (x >> 8 & 0xFF) + 1] ^
                              k.SBox[512 + 2 * (x >> 16 & 0xFF)] ^ k.SBox[513 + 2 * (x >> 24)];
      ASSERT_EQ(g, Core::H(x, L)) << std::hex << x;
    }
  }
}

// Short key material is zero-extended, long material cut at the key size.
TEST(KeySchedule, KeyLengthRules) {
  std::mt19937 rng(2);
  const auto m = RandomBytes(rng, 40);
  // Expects n to be at most 32, as the resize would cut anything longer.
  auto padded = [&](std::size_t n) {
    std::vector<std::uint8_t> v(m.begin(), m.begin() + static_cast<std::ptrdiff_t>(n));
    v.resize(32, 0);
    return v;
  };
  struct Case {
    std::int32_t Bits, Len;
    std::size_t Same;  // the key equals the first Same bytes, zero-extended
  };
  // The 40 bytes of m cover the largest Len, so here the length and the key size set the limit,
  // never the span. {192, 32, 24} keeps 24 bytes because 192 bits hold no more; {256, 31, 31} gets
  // one zero byte at the end. Negative lengths count as zero, down to INT32_MIN, which has no
  // positive counterpart.
  const Case cases[] = {
      {128, 5, 5}, {128, 16, 16}, {128, 32, 16}, {128, 40, 16}, {192, 16, 16}, {192, 32, 24},
      {256, 16, 16}, {256, 31, 31}, {256, 32, 32}, {256, 40, 32}, {128, 0, 0}, {192, -1, 0},
      {256, INT32_MIN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Bits << " bits, KeyLen " << c.Len);
    CoreKey got, want;
    got.Load(m, c.Len, c.Bits);
    want.Load(padded(c.Same), 32, c.Bits);
    EXPECT_EQ(got.Bits, c.Bits);
    EXPECT_TRUE(got.SameKeyAs(want));
  }
}

TEST(KeySchedule, SameBytesUnderDifferentSizesAreDifferentKeys) {
  // Sixteen bytes fill the smallest size and are zero-extended for the others, so the three keys
  // differ only in zeros and in the size itself.
  const std::vector<std::uint8_t> m(16, 0x5A);
  CoreKey k128, k192, k256;
  k128.Load(m, 128);
  k192.Load(m, 192);
  k256.Load(m, 256);
  EXPECT_NE(std::vector<std::uint32_t>(k128.SubKeys, k128.SubKeys + 40),
            std::vector<std::uint32_t>(k192.SubKeys, k192.SubKeys + 40));
  EXPECT_NE(std::vector<std::uint32_t>(k192.SubKeys, k192.SubKeys + 40),
            std::vector<std::uint32_t>(k256.SubKeys, k256.SubKeys + 40));
}

// Key material placed right before an inaccessible page: reading one byte
// too many faults.
class GuardedMaterial : public testing::Test {
 protected:
  void SetUp() override {
    page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* p = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(p, MAP_FAILED);
    // Stored before mprotect is tried, so TearDown unmaps the pages even if that step fails; a
    // failed mmap leaves the pointer null and nothing is unmapped.
    base_ = static_cast<std::uint8_t*>(p);
    ASSERT_EQ(mprotect(base_ + page_, page_, PROT_NONE), 0);
  }
  void TearDown() override {
    if (base_) munmap(base_, 2 * page_);
  }
  // The last n bytes of the readable page, filled from src.
  std::span<const std::uint8_t> Place(const std::vector<std::uint8_t>& src, std::size_t n) {
    // With n = 20 the data starts 20 bytes before the guard page, and at[20] is its first byte.
    // With n = 0 the pointer is the guard page itself, so any read faults. n may exceed neither
    // the page nor src.
    std::uint8_t* at = base_ + page_ - n;
    std::copy(src.begin(), src.begin() + static_cast<std::ptrdiff_t>(n), at);
    return {at, n};
  }
  std::size_t page_ = 0;
  std::uint8_t* base_ = nullptr;
};

TEST_F(GuardedMaterial, NeverReadsPastTheSpanOrThe32ndByte) {
  std::mt19937 rng(3);
  const auto m = RandomBytes(rng, 64);
  struct Case {
    std::int32_t Bits, Len;
    std::size_t Span;
  };
  // A KeyLen larger than the span; spans shorter than the key size.
  const Case cases[] = {{256, 16, 16}, {256, 100, 20}, {192, 156, 7}, {128, 1, 1}, {256, 32, 32}, {128, 16, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Bits << " bits, KeyLen " << c.Len << ", span " << c.Span);
    CoreKey got, want;
    got.Load(Place(m, c.Span), c.Len, c.Bits);
    // The reference reads from m, whose 64 bytes exceed every span here, with the span's size as
    // the length. For {256, 100, 20} both keys must come from the first 20 bytes.
    want.Load(m, static_cast<std::int32_t>(c.Span), c.Bits);
    EXPECT_TRUE(got.SameKeyAs(want));
  }
  CoreKey none, zero;
  // A default span has a null data pointer, and loading it must give the same key as sixteen zero
  // bytes.
  none.Load(std::span<const std::uint8_t>{}, 16, 128);
  zero.Load(std::vector<std::uint8_t>(16), 128);
  EXPECT_TRUE(none.SameKeyAs(zero));
}

TEST(KeySchedule, BytesPastThe32ndTakeNoPart) {
  std::mt19937 rng(4);
  auto m = RandomBytes(rng, 156);
  CoreKey first;
  first.Load(m, 156, 256);
  // The XOR with 0xFF changes every byte it touches, so each byte from index 32 on really differs
  // between the two loads.
  for (std::size_t i = 32; i < m.size(); ++i) m[i] ^= 0xFF;  // poison
  CoreKey second;
  second.Load(m, 156, 256);
  EXPECT_TRUE(first.SameKeyAs(second));
}

TEST(KeySchedule, ShorterKeyAfterLongerIsAsIntoAFreshState) {
  std::mt19937 rng(5);
  const auto longKey = RandomBytes(rng, 32);
  const auto shortKey = RandomBytes(rng, 16);
  CoreKey reused, fresh;
  reused.Load(longKey, 256);
  const std::uint32_t upper[2] = {reused.SBoxKeys[2], reused.SBoxKeys[3]};
  reused.Load(shortKey, 128);
  fresh.Load(shortKey, 128);
  // The reused state still holds the longer key's words 2 and 3, so equality here needs a
  // comparison that stays within the two pairs a 128-bit key uses.
  EXPECT_TRUE(reused.SameKeyAs(fresh));
  // Entries beyond the key size keep what the longer key wrote.
  EXPECT_EQ(reused.SBoxKeys[2], upper[0]);
  EXPECT_EQ(reused.SBoxKeys[3], upper[1]);
}

}  // namespace
}  // namespace Twofish::Test
