// Every key builder the CPU offers against h itself, for each key size.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/front/KeySchedule.h"
#include "core/dispatch/Registry.h"

namespace Twofish::Test {
namespace {

// Holds each offered key-setup kernel to Core::H, for two, three and four pairs of key words. The
// kernel names serve as test parameters, and the fixture finds the kernel again by its name before
// a test feeds it seeded random words. Entry reads the 1024-word layout the builders write: tables
// 0 and 1 interleaved in the first 512 words, 2 and 3 in the second, so j = 3, b = 5 is word 512 +
// 10 + 1 = 523. The last test looks at the offer itself, its order and its fit to the CPU.
std::uint32_t Entry(const std::uint32_t* SBox, int j, std::uint32_t b) { return SBox[(j >> 1) * 512 + 2 * b + (j & 1)]; }

std::vector<std::string> BuilderNames() {
  std::vector<std::string> names;
  for (const Core::KeySetupKernel& b : Core::KeySetupKernels()) names.emplace_back(b.Name);
  return names;
}

class KeyBuilders : public testing::TestWithParam<std::string> {
 protected:
  // Gives null when no offered kernel bears the parameter's name, so each test asserts on the
  // result before using it.
  const Core::KeySetupKernel* Builder() const {
    for (const Core::KeySetupKernel& b : Core::KeySetupKernels())
      if (b.Name == GetParam()) return &b;
    return nullptr;
  }
  Core::Kernels::SBoxFn Build() const { return Builder() != nullptr ? Builder()->SBoxes : nullptr; }
  // The fixture is built anew for each test, so every test starts from the same sequence and a
  // failure repeats.
  std::mt19937 Rng{7};
};

TEST_P(KeyBuilders, EntriesAddUpToHForEveryKeySize) {
  const Core::Kernels::SBoxFn build = Build();
  ASSERT_NE(build, nullptr);
  for (const int pairs : {2, 3, 4}) {
    for (int key = 0; key < 8; ++key) {
      std::uint32_t L[4];
      for (auto& w : L) w = static_cast<std::uint32_t>(Rng());
      std::uint32_t sbox[1024];
      // The fill makes an entry that the builder never writes show up as a mismatch.
      std::memset(sbox, 0xEE, sizeof sbox);
      build(pairs, L, sbox);
      // Every entry alone: with the other three bytes of X fixed at zero, h
      // minus their contributions is the entry itself.
      for (std::uint32_t b = 0; b < 256; ++b) {
        for (int j = 0; j < 4; ++j) {
          const std::uint32_t X = b << (8 * j);
          // For j = 1 and b = 5, X is 0x500 and others is S0[0] ^ S2[0] ^ S3[0]; XORing it with
          // S1[5] must give h(X).
          std::uint32_t others = 0;
          for (int i = 0; i < 4; ++i)
            if (i != j) others ^= Entry(sbox, i, 0);
          ASSERT_EQ(Entry(sbox, j, b) ^ others, Core::H(X, {L, static_cast<std::size_t>(pairs)}))
              << pairs << " pairs, S" << j << "[" << b << "]";
        }
      }
      for (int i = 0; i < 200; ++i) {
        const auto X = static_cast<std::uint32_t>(Rng());
        const std::uint32_t sum =
            Entry(sbox, 0, X & 0xFF) ^ Entry(sbox, 1, (X >> 8) & 0xFF) ^ Entry(sbox, 2, (X >> 16) & 0xFF) ^ Entry(sbox, 3, X >> 24);
        ASSERT_EQ(sum, Core::H(X, {L, static_cast<std::size_t>(pairs)})) << pairs << " pairs";
      }
    }
  }
}

TEST_P(KeyBuilders, KeyWordsBeyondTheKeySizeTakeNoPart) {
  const Core::Kernels::SBoxFn build = Build();
  ASSERT_NE(build, nullptr);
  std::uint32_t L[4] = {0x01234567, 0x89ABCDEF, 0xDEADBEEF, 0x0BADF00D};
  std::uint32_t a[1024], b[1024];
  build(2, L, a);
  // Two pairs use L[0] and L[1] only, so inverting every bit of the other two must leave all 1024
  // words as they were.
  L[2] = ~L[2];
  L[3] = ~L[3];
  build(2, L, b);
  EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
}

// K(2i) = A + B and K(2i+1) = (A + 2B) <<< 9, with A = h(2i rho, Me) and
// B = h((2i+1) rho, Mo) <<< 8, from h itself.
TEST_P(KeyBuilders, SubKeysAreThePseudoHadamardPairsOfH) {
  const Core::KeySetupKernel* b = Builder();
  ASSERT_NE(b, nullptr);
  for (const int pairs : {2, 3, 4}) {
    for (int key = 0; key < 8; ++key) {
      std::uint32_t Me[4], Mo[4];
      for (auto& w : Me) w = static_cast<std::uint32_t>(Rng());
      for (auto& w : Mo) w = static_cast<std::uint32_t>(Rng());
      std::uint32_t K[40];
      std::memset(K, 0xEE, sizeof K);
      b->SubKeys(pairs, Me, Mo, K);
      const std::size_t n = static_cast<std::size_t>(pairs);
      for (std::uint32_t i = 0; i < 20; ++i) {
        // The multiplier copies the index into all four bytes: i = 3 gives 0x06060606 here and
        // 0x07070707 for B. The largest index is 39, so no byte carries into the next.
        const std::uint32_t A = Core::H(2 * i * 0x01010101u, {Me, n});
        const std::uint32_t B = std::rotl(Core::H((2 * i + 1) * 0x01010101u, {Mo, n}), 8);
        ASSERT_EQ(K[2 * i], A + B) << pairs << " pairs, K" << 2 * i;
        ASSERT_EQ(K[2 * i + 1], std::rotl(A + 2 * B, 9)) << pairs << " pairs, K" << 2 * i + 1;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryOfferedBuilder, KeyBuilders, testing::ValuesIn(BuilderNames()),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

TEST(KeyBuilderOffer, TablesFirstAndTheVectorOnesWhereTheCpuHasThem) {
  const std::vector<std::string> names = BuilderNames();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names[0], "keys_tables");
#if defined(__x86_64__) || defined(__i386__)
  const bool avx2 = __builtin_cpu_supports("avx2");
  const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  // Counting, where a search would do for presence, also catches a kernel offered twice.
  EXPECT_EQ(std::count(names.begin(), names.end(), "keys_shuffle_avx2"), avx2 ? 1 : 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "keys_shuffle_avx512"), avx512 ? 1 : 0);
#endif
}

}  // namespace
}  // namespace Twofish::Test
