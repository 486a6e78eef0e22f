// The modes against nettle over random keys of every size, counters, nonces,
// associated data and lengths around every block and batch boundary, each
// case also in place and in random pieces where the mode has them.
#include <gtest/gtest.h>

#include <random>

#include <twofish/Twofish.h>
#include "support/Hex.h"
#include "support/NettleModes.h"

namespace Twofish::Test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One seeded generator feeds a test's draws in order, so a failing case recurs on each run, and an
// added draw changes the cases after it.
struct Random {
  std::mt19937_64 Rng;
  explicit Random(std::uint64_t Seed) : Rng(Seed) {}
  Bytes Of(std::size_t n) {
    Bytes b(n);
    for (auto& v : b) v = static_cast<std::uint8_t>(Rng());
    return b;
  }
  // Gives 0 to n - 1; n must not be zero, as the modulo would divide by it.
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Rng() % n); }
  Bytes Key() { return Of(16 + 8 * Below(3)); }

  // Lengths near the block, the keystream batch (1536 bytes) and GCM's
  // 4096-byte piece, or anywhere up to 9000.
  std::size_t Length() {
    static constexpr std::size_t near[] = {0, 16, 32, 64, 256, 1536, 3072, 4096, 8192};
    if (Below(3) == 0) return Below(9000);
    const std::size_t base = near[Below(std::size(near))];
    // Lands within 17 bytes either side of base: 1536 gives 1519 to 1553. Sums below 17 are
    // returned as they are, since the unsigned subtraction would wrap.
    const std::size_t n = base + Below(35);
    return n < 17 ? n : n - 17;
  }

  // Cut points of Length bytes into pieces.
  std::vector<std::size_t> Cuts(std::size_t Length) {
    // Holds the end of each piece, rising to Length itself. A piece has at least 1 byte and at
    // most 40 or 2000, cut to what is left; a Length of 0 gives no pieces.
    std::vector<std::size_t> cuts;
    for (std::size_t at = 0; at < Length;) {
      at += std::min(Length - at, 1 + Below(Below(2) == 0 ? 40 : 2000));
      cuts.push_back(at);
    }
    return cuts;
  }
};

constexpr int Cases = 300;

TEST(Differential, CtrAgainstNettle) {
  Random r(1);
  for (int i = 0; i < Cases; ++i) {
    const Bytes key = r.Key(), plain = r.Of(r.Length());
    Bytes counter = r.Of(16);
    // Some counters carry out of the low half, or wrap at 2^128, within the text.
    if (i % 3 == 1) std::fill(counter.begin() + 8, counter.end() - 1, 0xFF);
    // The last byte stays random, so the wrap comes at differing depths: 0xF0 there wraps after 16
    // blocks, or 256 bytes.
    if (i % 3 == 2) std::fill(counter.begin(), counter.end() - 1, 0xFF);
    const Bytes expected = Nettle::Ctr(key, counter, plain);
    SCOPED_TRACE("case " + std::to_string(i) + " key " + ToHex(key) + " counter " + ToHex(counter) + " length " +
                 std::to_string(plain.size()));

    Bytes out = plain;
    TCtr(key, counter).Apply(out, out);
    EXPECT_EQ(ToHex(out), ToHex(expected)) << "in place";

    TCtr pieces(key, counter);
    std::size_t from = 0;
    for (std::size_t to : r.Cuts(plain.size())) {
      pieces.Apply(std::span(plain).subspan(from, to - from), std::span(out).subspan(from, to - from));
      from = to;
    }
    EXPECT_EQ(ToHex(out), ToHex(expected)) << "in pieces";

    // An empty text has no byte to seek to, and Below(0) would divide by zero.
    if (plain.empty()) continue;
    const std::size_t at = r.Below(plain.size());
    TCtr seeked(key, counter);
    seeked.Seek(at);
    Bytes tail(plain.size() - at);
    seeked.Apply(std::span(plain).subspan(at), tail);
    EXPECT_EQ(ToHex(tail), ToHex(std::span(expected).subspan(at))) << "from Seek(" << at << ")";
  }
}

TEST(Differential, GcmAgainstNettle) {
  Random r(2);
  for (int i = 0; i < Cases; ++i) {
    const Bytes key = r.Key(), plain = r.Of(r.Length());
    // Even cases use the 12-byte nonce, which GCM places directly in its counter block; other
    // lengths go through its hash.
    const Bytes nonce = r.Of(i % 2 == 0 ? 12 : 1 + r.Below(40)), ad = r.Of(r.Below(3) == 0 ? 0 : r.Below(300));
    const Bytes expected = Nettle::GcmSeal(key, nonce, ad, plain);
    SCOPED_TRACE("case " + std::to_string(i) + " key " + ToHex(key) + " nonce " + ToHex(nonce) + " ad " +
                 std::to_string(ad.size()) + " length " + std::to_string(plain.size()));
    const TGcm gcm(key);
    Bytes sealed(plain.size() + 16);
    gcm.Seal(nonce, ad, plain, sealed);
    EXPECT_EQ(ToHex(sealed), ToHex(expected));

    Bytes buf = plain;
    buf.resize(plain.size() + 16);
    // The input is the start of buf and the output all of it, so the ciphertext replaces the
    // plaintext and the tag fills the last 16 bytes.
    gcm.Seal(nonce, ad, std::span(buf).first(plain.size()), buf);
    EXPECT_EQ(ToHex(buf), ToHex(expected)) << "in place";
    EXPECT_TRUE(gcm.Open(nonce, ad, buf, std::span(buf).first(plain.size())));
    EXPECT_EQ(ToHex(std::span(buf).first(plain.size())), ToHex(plain)) << "opened in place";

    // One flipped bit, in the ciphertext or the tag, must make Open refuse. The 0xEE fill below
    // then shows that Open itself writes zeros over the output.
    sealed[r.Below(sealed.size())] ^= static_cast<std::uint8_t>(1u << r.Below(8));
    Bytes refused(plain.size(), 0xEE);
    EXPECT_FALSE(gcm.Open(nonce, ad, sealed, refused));
    EXPECT_EQ(ToHex(refused), ToHex(Bytes(plain.size()))) << "refused";
  }
}

TEST(Differential, CmacAgainstNettle) {
  Random r(3);
  for (int i = 0; i < Cases; ++i) {
    const Bytes key = r.Key(), message = r.Of(r.Length());
    const auto expected = Nettle::Cmac(key, message);
    SCOPED_TRACE("case " + std::to_string(i) + " key " + ToHex(key) + " length " + std::to_string(message.size()));
    TCmac mac(key);
    mac.Update(message);
    EXPECT_EQ(ToHex(mac.Final()), ToHex(expected));
    // Final has already begun a new message, so the pieces can go to the same object. An empty
    // message makes no Update call here and must still verify.
    std::size_t from = 0;
    for (std::size_t to : r.Cuts(message.size())) {
      mac.Update(std::span(message).subspan(from, to - from));
      from = to;
    }
    EXPECT_TRUE(mac.Verify(expected)) << "in pieces, the next message on the object";
  }
}

}  // namespace
}  // namespace Twofish::Test
