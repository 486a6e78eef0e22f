// The block transform against every published known answer, in place, and as
// its own inverse.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "core/CoreKey.h"
#include "support/Vectors.h"

namespace Twofish::Test {
namespace {

// The parameter is a vector file's name, so each file runs as a test of its own, with a fresh key
// state loaded for every record.
class KnownAnswers : public testing::TestWithParam<const char*> {};

TEST_P(KnownAnswers, EveryRecordEncryptsAndDecryptsBack) {
  const auto kats = LoadKats(VectorPath(GetParam()));
  int perSize[3] = {};
  for (const Kat& kat : kats) {
    SCOPED_TRACE(testing::Message() << GetParam() << " line " << kat.Line);
    CoreKey k;
    k.Load(kat.Key, kat.Bits);
    ASSERT_EQ(Encrypt(k, kat.Pt), kat.Ct);
    ASSERT_EQ(Decrypt(k, kat.Ct), kat.Pt);
    // Sizes of 128, 192 and 256 bits count into slots 0, 1 and 2; for example 192 / 64 - 2 = 1.
    ++perSize[kat.Bits / 64 - 2];
  }
  // The loop above checks only the records it was given, so without this count a file that yielded
  // none for some key size would still pass.
  for (int n : perSize) EXPECT_GT(n, 0) << "a key size has no records";
}

INSTANTIATE_TEST_SUITE_P(Files, KnownAnswers, testing::Values("ecb_tbl.txt", "ecb_vk.txt", "ecb_vt.txt"),
                         [](const auto& info) {
                           std::string name = info.param;
                           // GoogleTest allows only letters, digits and underscores in a parameter
                           // name, so it is cut at the dot: "ecb_tbl.txt" becomes "ecb_tbl".
                           return name.substr(0, name.find('.'));
                         });

TEST(KnownAnswerFiles, HoldThePublishedRecordCounts) {
  EXPECT_EQ(LoadKats(VectorPath("ecb_tbl.txt")).size(), 3u * 49);
  EXPECT_EQ(LoadKats(VectorPath("ecb_vk.txt")).size(), 128u + 192 + 256);
  EXPECT_EQ(LoadKats(VectorPath("ecb_vt.txt")).size(), 3u * 128);
}

TEST(BlockCipher, SameBlockAsInputAndOutput) {
  std::mt19937 rng(11);
  for (const std::int32_t bits : {128, 192, 256}) {
    std::vector<std::uint8_t> key(32);
    for (auto& b : key) b = static_cast<std::uint8_t>(rng());
    CoreKey k;
    k.Load(key, bits);
    TQuadWord in;
    for (auto& w : in.w) w = static_cast<std::uint32_t>(rng());
    TQuadWord apart, same = in;
    Core::EncryptBlock(k.View(), in, apart);
    // Input and output are one object here, so a transform that overwrote a word it still had to
    // read could not match the result in apart.
    Core::EncryptBlock(k.View(), same, same);
    EXPECT_EQ(ToBytes(same), ToBytes(apart));
    Core::DecryptBlock(k.View(), same, same);
    EXPECT_EQ(ToBytes(same), ToBytes(in));
  }
}

TEST(BlockCipher, DecryptInvertsEncryptAndBackForRandomKeys) {
  std::mt19937 rng(12);
  for (int n = 0; n < 60; ++n) {
    const std::int32_t bits = 128 + 64 * (n % 3);
    std::vector<std::uint8_t> key(static_cast<std::size_t>(bits / 8));
    for (auto& b : key) b = static_cast<std::uint8_t>(rng());
    CoreKey k;
    k.Load(key, bits);
    Block x;
    for (auto& b : x) b = static_cast<std::uint8_t>(rng());
    EXPECT_EQ(Decrypt(k, Encrypt(k, x)), x);
    EXPECT_EQ(Encrypt(k, Decrypt(k, x)), x);
    // A transform that returned its input unchanged would pass both round trips above; this check
    // rules it out.
    EXPECT_NE(Encrypt(k, x), x);
  }
}

}  // namespace
}  // namespace Twofish::Test
