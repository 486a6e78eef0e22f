// OCB against libgcrypt and XTS against nettle, over random keys, nonces,
// tweaks, associated data and lengths: one call, in place, and back.
// libgcrypt has no 192-bit Twofish and takes OCB nonces of 8 to 15 bytes
// only; nettle's XTS takes any Twofish key.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <twofish/Ocb.h>
#include <twofish/Xts.h>
#include "support/GcryptOcb.h"
#include "support/Hex.h"
#include "support/NettleModes.h"

namespace Twofish::Test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Random(std::mt19937& Rng, std::size_t n) {
  Bytes b(n);
  for (auto& x : b) x = static_cast<std::uint8_t>(Rng());
  return b;
}

// Mostly short messages, where the blocks' places in a batch differ most,
// and now and then one of a few batches.
std::size_t Length(std::mt19937& Rng) { return Rng() % 4 == 0 ? Rng() % 12289 : Rng() % 300; }

TEST(DifferentialOcb, SealsAsLibgcryptDoes) {
  ASSERT_NE(gcry_check_version(nullptr), nullptr);
  std::mt19937 rng(31);
  for (int i = 0; i < 1500; ++i) {
    const Bytes key = Random(rng, rng() % 2 ? 16 : 32), nonce = Random(rng, 8 + rng() % 8);
    const Bytes ad = Random(rng, rng() % 3 == 0 ? 0 : rng() % 100), plain = Random(rng, Length(rng));
    const Bytes expected = Gcrypt::OcbSeal(key, nonce, ad, plain);
    const TOcb ocb(key);
    Bytes room = plain;
    room.resize(plain.size() + 16);
    ocb.Seal(nonce, ad, std::span(room).first(plain.size()), room);
    ASSERT_EQ(ToHex(room), ToHex(expected)) << "key " << ToHex(key) << " nonce " << ToHex(nonce) << " ad "
                                            << ToHex(ad) << " length " << plain.size();
    Bytes back(plain.size());
    ASSERT_TRUE(ocb.Open(nonce, ad, expected, back));
    ASSERT_EQ(back, plain);
  }
}

TEST(DifferentialXts, EncryptsAsNettleDoes) {
  std::mt19937 rng(32);
  for (int i = 0; i < 1500; ++i) {
    const Bytes key = Random(rng, 32 + 16 * (rng() % 3)), tweak = Random(rng, 16);
    const Bytes plain = Random(rng, 16 + Length(rng));
    const TXts xts(key);
    Bytes room = plain;
    xts.Encrypt(tweak, room, room);
    ASSERT_EQ(ToHex(room), ToHex(Nettle::Xts(true, key, tweak, plain)))
        << "key " << ToHex(key) << " tweak " << ToHex(tweak) << " length " << plain.size();
    const Bytes cipher = room;
    xts.Decrypt(tweak, room, room);
    ASSERT_EQ(room, plain);
    ASSERT_EQ(Nettle::Xts(false, key, tweak, cipher), plain);
  }
}

}  // namespace
}  // namespace Twofish::Test
