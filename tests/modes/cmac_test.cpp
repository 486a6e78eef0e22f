// CMAC beyond the known answers: Final and Verify start a new message
// whatever they return, moves carry the message on, and Verify's refusals.
#include <gtest/gtest.h>

#include <random>

#include <twofish/Twofish.h>
#include "support/Hex.h"
#include "support/NettleModes.h"

namespace Twofish::Test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Random(std::size_t n, unsigned Seed) {
  std::mt19937 rng(Seed);
  Bytes b(n);
  for (auto& v : b) v = static_cast<std::uint8_t>(rng());
  return b;
}

const Bytes Key = Random(24, 1);

TEST(Cmac, VerifyAndFinalStartANewMessageWhateverTheOutcome) {
  const Bytes a = Random(33, 2), b = Random(16, 3);
  const auto tagA = Nettle::Cmac(Key, a), tagB = Nettle::Cmac(Key, b);
  TCmac mac(Key);
  mac.Update(a);
  Bytes wrong(tagA.begin(), tagA.end());
  wrong[15] ^= 1;
  EXPECT_FALSE(mac.Verify(wrong));
  mac.Update(b);
  EXPECT_TRUE(mac.Verify(tagB)) << "after a refused Verify";
  mac.Update(a);
  EXPECT_FALSE(mac.Verify(std::span(tagA).first(15))) << "a short tag";
  mac.Update(b);
  EXPECT_EQ(ToHex(mac.Final()), ToHex(tagB)) << "after a short tag";
  EXPECT_EQ(ToHex(mac.Final()), ToHex(Nettle::Cmac(Key, {}))) << "nothing since the last Final";
}

// The held last block decides between the two subkeys: messages that end on
// a block boundary and those that do not, given in pieces that end there.
TEST(Cmac, WholeAndPartialLastBlocksInPieces) {
  for (std::size_t size : {15u, 16u, 17u, 32u, 48u, 49u}) {
    const Bytes m = Random(size, 4);
    const std::size_t lastBlock = (size - 1) / 16 * 16;
    TCmac mac(Key);
    mac.Update(std::span(m).first(lastBlock));
    mac.Update({});
    mac.Update(std::span(m).subspan(lastBlock));
    EXPECT_EQ(ToHex(mac.Final()), ToHex(Nettle::Cmac(Key, m))) << size;
  }
}

TEST(Cmac, MovedObjectCarriesTheMessageOn) {
  const Bytes m = Random(70, 5);
  TCmac first(Key);
  first.Update(std::span(m).first(21));
  TCmac second(std::move(first));
  second.Update(std::span(m).subspan(21));
  EXPECT_EQ(ToHex(second.Final()), ToHex(Nettle::Cmac(Key, m)));
}

TEST(Cmac, RefusesKeysOfOtherLengths) {
  for (std::size_t n : {0u, 15u, 17u, 64u}) EXPECT_THROW(TCmac(Bytes(n)), EKeyError) << n;
}

}  // namespace
}  // namespace Twofish::Test
