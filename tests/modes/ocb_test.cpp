// TOcb: the model's bytes on every kernel, in place and apart, the refusals,
// and what a wrong tag leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>
#include <vector>

#include <twofish/Ocb.h>
#include <twofish/Twofish.h>
#include "support/Hex.h"
#include "support/ModeKernels.h"
#include "support/OcbModel.h"
#include "modes/ModeAccess.h"

namespace Twofish::Test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The engine is passed in and moves on with each byte, so the order of calls in a test determines
// its inputs.
Bytes Random(std::mt19937& Rng, std::size_t n) {
  Bytes b(n);
  for (auto& x : b) x = static_cast<std::uint8_t>(Rng());
  return b;
}

// Around each block, around eight blocks (a seal's tag ciphered with its
// text below, alone from there), around the kernels' batches of 16 to 96
// blocks and the mode's of 192.
constexpr std::size_t Lengths[] = {0,   1,   15,  16,  17,   31,   63,   64,   65,   111,  112,  113,  127,
                                   128, 129, 255, 256, 257, 1535, 1536, 1553, 3072, 3073, 4095, 4096, 4097};
// The longest, 3090 bytes, is 193 blocks and 2 bytes, which goes just past a batch of 192 blocks
// and ends in a partial one.
constexpr std::size_t AdLengths[] = {0, 1, 15, 16, 17, 48, 100, 3090};

// Seals with each named kernel set, compares the bytes with the separate model, then opens them
// again with the same set. The asserts stop the test at the first difference, whose message names
// the set and the sizes.
TEST(Ocb, GivesTheModelsBytesOnEveryKernel) {
  using Modes::TModeAccess;
  for (const NamedKernelSet& k : EveryKernelSet()) {
    // Seeded anew for each set, so all sets see the same keys and messages and a failure can be
    // compared between them.
    std::mt19937 rng(7);
    for (std::size_t nonceLength = 1; nonceLength <= 15; ++nonceLength)
      for (std::size_t i = 0; i < std::size(Lengths); ++i) {
        // Cycles through 16, 24 and 32 bytes: nonce length 1 with i = 0 gives 16 + 8 * 1 = 24.
        // Over the 15 nonce lengths each text length meets all three key sizes.
        const std::size_t keyLength = 16 + 8 * ((nonceLength + i) % 3);
        const Bytes key = Random(rng, keyLength), nonce = Random(rng, nonceLength);
        const Bytes ad = Random(rng, AdLengths[(nonceLength + i) % std::size(AdLengths)]);
        const Bytes plain = Random(rng, Lengths[i]);
        const OcbModel model(key);
        const TOcb ocb(key);
        Bytes sealed(plain.size() + 16);
        // The kernel set is passed explicitly here, so the test does not depend on which kernels
        // the object would run on by itself.
        TModeAccess::Seal(ocb, k.Set, nonce, ad, plain, sealed);
        ASSERT_EQ(ToHex(sealed), ToHex(model.Seal(nonce, ad, plain)))
            << k.Name << " key " << keyLength << " nonce " << nonceLength << " ad " << ad.size() << " length "
            << plain.size();
        // The filler keeps an untouched buffer from passing for the plaintext.
        Bytes opened(plain.size(), 0xAA);
        ASSERT_TRUE(TModeAccess::Open(ocb, k.Set, nonce, ad, sealed, opened)) << k.Name;
        ASSERT_EQ(opened, plain) << k.Name;
      }
  }
}

TEST(Ocb, InPlaceGivesWhatApartGives) {
  std::mt19937 rng(8);
  const Bytes key = Random(rng, 32), nonce = Random(rng, 12), ad = Random(rng, 20);
  const TOcb ocb(key);
  for (std::size_t length : Lengths) {
    const Bytes plain = Random(rng, length);
    Bytes apart(length + 16);
    ocb.Seal(nonce, ad, plain, apart);
    Bytes room(plain);
    // Grown before the spans are taken, since a resize may move the storage. The plaintext stays
    // at the front and the 16 new bytes make room for the tag.
    room.resize(length + 16);
    ocb.Seal(nonce, ad, std::span(room).first(length), room);
    EXPECT_EQ(room, apart) << length;
    // Opens what was just sealed into the same buffer. The plaintext replaces the ciphertext, so
    // only the first bytes, without the 16 of the tag, are compared below.
    ASSERT_TRUE(ocb.Open(nonce, ad, room, std::span(room).first(length))) << length;
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), room.begin())) << length;
  }
}

// A bit flipped anywhere the tag covers: the open fails and its output,
// apart or in place, holds only zeros.
TEST(Ocb, AWrongTagLeavesOnlyZeros) {
  std::mt19937 rng(9);
  const Bytes key = Random(rng, 16), nonce = Random(rng, 12), ad = Random(rng, 33);
  const TOcb ocb(key);
  for (std::size_t length : {0u, 1u, 16u, 40u, 4096u}) {
    const Bytes plain = Random(rng, length);
    Bytes sealed(length + 16);
    ocb.Seal(nonce, ad, plain, sealed);
    struct Flip {
      const char* What;
      Bytes* Target;
      std::size_t Byte;
    };
    // Working copies that the flips point to. They must outlive the list and be refilled by
    // assignment, so that the pointers stay good.
    Bytes n = nonce, a = ad, s = sealed;
    // The nonce has 12 bytes and the associated data 33, so 11 and 32 are their last; the tag
    // takes the 16 bytes from length on.
    std::vector<Flip> flips = {{"nonce first", &n, 0},  {"nonce last", &n, 11},   {"ad first", &a, 0},
                               {"ad last", &a, 32},     {"tag first", &s, length}, {"tag last", &s, length + 15}};
    // An empty text has no ciphertext byte to flip, and length - 1 would wrap round.
    if (length > 0) {
      flips.push_back({"ciphertext first", &s, 0});
      flips.push_back({"ciphertext last", &s, length - 1});
    }
    for (const Flip& f : flips)
      for (bool inPlace : {false, true}) {
        // All three are restored before each flip, so exactly one bit differs. An in-place open
        // has also overwritten the sealed bytes of the round before.
        n = nonce, a = ad, s = sealed;
        (*f.Target)[f.Byte] ^= 0x10;
        Bytes apart(length, 0xAA);
        const std::span<std::uint8_t> out = inPlace ? std::span(s).first(length) : std::span(apart);
        EXPECT_FALSE(ocb.Open(n, a, s, out)) << f.What << " " << length;
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::uint8_t b) { return b == 0; }))
            << f.What << " " << length << (inPlace ? " in place" : "");
      }
  }
}

TEST(Ocb, EmptyAdAndNoAdAreTheSameAndAnAdChangesTheTag) {
  std::mt19937 rng(10);
  const Bytes key = Random(rng, 24), nonce = Random(rng, 15), plain = Random(rng, 30);
  const TOcb ocb(key);
  // Each holds 30 bytes of ciphertext and 16 of tag.
  Bytes none(46), empty(46), some(46);
  ocb.Seal(nonce, {}, plain, none);
  const Bytes zeroLength;
  ocb.Seal(nonce, zeroLength, plain, empty);
  // A single zero byte still counts as associated data. In OCB it enters only the tag, so the
  // first 30 bytes must match and the last 16 must not.
  ocb.Seal(nonce, Bytes{0}, plain, some);
  EXPECT_EQ(none, empty);
  EXPECT_TRUE(std::equal(none.begin(), none.begin() + 30, some.begin()));
  EXPECT_FALSE(std::equal(none.begin() + 30, none.end(), some.begin() + 30));
}

TEST(Ocb, RefusesOtherKeyLengths) {
  // Includes the near misses of 16, 24 and 32 bytes, besides an empty key and one twice the
  // longest.
  for (std::size_t length : {0u, 1u, 15u, 17u, 23u, 31u, 33u, 64u}) {
    const Bytes key(length, 1);
    // The braces matter: with parentheses the statement would declare a variable called key
    // instead of building a cipher from it.
    EXPECT_THROW(TOcb{key}, EKeyError) << length;
  }
}

// Each refused call throws EInputError and leaves its output as it was.
TEST(Ocb, RefusedCallsWriteNothing) {
  const Bytes key(16, 3);
  const TOcb ocb(key);
  Bytes memory(256, 0x5C);
  const Bytes nonce(12, 1);
  // Inputs and outputs are all views of this one buffer, so comparing it whole also catches a
  // write outside the output span.
  const std::span<std::uint8_t> m(memory);
  struct Case {
    const char* What;
    std::size_t NonceLength;
    std::span<const std::uint8_t> In;
    std::span<std::uint8_t> Out;
    bool Seal;
  };
  const Bytes nonce16(16, 1);
  // Each case breaks one rule and keeps the others. A valid seal of bytes 0 to 31 would write 64
  // to 111, so 47 and 49 bytes miss by one. The cases one byte on shift an in-place call, whose
  // spans must start together. In the case over the tag, the output begins at byte 32, where the
  // ciphertext ends, and covers only the 16 bytes of tag.
  const Case cases[] = {
      {"seal, no nonce", 0, m.subspan(0, 32), m.subspan(64, 48), true},
      {"seal, 16-byte nonce", 16, m.subspan(0, 32), m.subspan(64, 48), true},
      {"seal, output one short", 12, m.subspan(0, 32), m.subspan(64, 47), true},
      {"seal, output one long", 12, m.subspan(0, 32), m.subspan(64, 49), true},
      {"seal, output without the tag", 12, m.subspan(0, 32), m.subspan(64, 32), true},
      {"seal, output one byte on", 12, m.subspan(0, 32), m.subspan(1, 48), true},
      {"seal, input one byte on", 12, m.subspan(1, 32), m.subspan(0, 48), true},
      {"open, no nonce", 0, m.subspan(0, 48), m.subspan(64, 32), false},
      {"open, output one short", 12, m.subspan(0, 48), m.subspan(64, 31), false},
      {"open, output one long", 12, m.subspan(0, 48), m.subspan(64, 33), false},
      {"open, output over the tag", 12, m.subspan(0, 48), m.subspan(32, 32), false},
      {"open, output one byte on", 12, m.subspan(0, 48), m.subspan(1, 32), false},
      {"open, empty sealed input", 12, m.subspan(0, 0), m.subspan(64, 0), false},
      {"open, sealed input of 15 bytes", 12, m.subspan(0, 15), m.subspan(64, 0), false},
  };
  for (const Case& c : cases) {
    // Taken anew for each case, so a stray write is reported under the case that made it and not
    // under the later ones.
    const Bytes before = memory;
    // Cut from a 16-byte buffer to get 0, 12 or 16 bytes; OCB takes nonces of 1 to 15.
    const std::span<const std::uint8_t> n(nonce16.data(), c.NonceLength);
    if (c.Seal) {
      EXPECT_THROW(ocb.Seal(n, {}, c.In, c.Out), EInputError) << c.What;
    } else {
      EXPECT_THROW((void)ocb.Open(n, {}, c.In, c.Out), EInputError) << c.What;
    }
    EXPECT_EQ(memory, before) << c.What;
  }
}

// Nonce and associated data may lie in the output: they are read before it
// is written.
TEST(Ocb, NonceAndAdMayLieInTheOutput) {
  std::mt19937 rng(11);
  const Bytes key = Random(rng, 16), plain = Random(rng, 64), nonce = Random(rng, 12), ad = Random(rng, 20);
  const TOcb ocb(key);
  Bytes expected(80);
  // Made from separate buffers first, as the reference for the overlapping call.
  ocb.Seal(nonce, ad, plain, expected);
  Bytes out(80);
  std::copy(nonce.begin(), nonce.end(), out.begin());
  // The nonce lies in bytes 0 to 11 and the associated data in 40 to 59, both within the 64 bytes
  // that the ciphertext will cover. A seal that wrote before reading them would give other bytes.
  std::copy(ad.begin(), ad.end(), out.begin() + 40);
  ocb.Seal(std::span(out).first(12), std::span(out).subspan(40, 20), plain, out);
  EXPECT_EQ(out, expected);
}

TEST(Ocb, AMovedObjectSealsAsTheOriginal) {
  std::mt19937 rng(12);
  const Bytes key = Random(rng, 32), nonce = Random(rng, 7), plain = Random(rng, 100);
  TOcb first(key);
  Bytes expected(116), got(116);
  first.Seal(nonce, {}, plain, expected);
  TOcb second(std::move(first));
  second.Seal(nonce, {}, plain, got);
  EXPECT_EQ(got, expected);
  // Starts with a 16-byte key where the source has 32, so the assignment must replace the old key
  // state entirely for the bytes to match.
  TOcb third(Random(rng, 16));
  third = std::move(second);
  third.Seal(nonce, {}, plain, got);
  EXPECT_EQ(got, expected);
}

// Seal and Open are const and share one object across threads (run under
// the thread sanitizer too).
TEST(Ocb, ThreadsShareOneObject) {
  std::mt19937 rng(13);
  const TOcb ocb(Random(rng, 16));
  // 5000 bytes are 312 blocks and a half, more than one batch of 192 blocks, with a partial block
  // at the end.
  const Bytes nonce = Random(rng, 12), plain = Random(rng, 5000);
  Bytes expected(plain.size() + 16);
  ocb.Seal(nonce, {}, plain, expected);
  // One output per thread, sized before the threads start; the vector must not grow while they
  // hold references to its elements.
  std::vector<Bytes> got(4, Bytes(plain.size() + 16));
  std::vector<std::thread> threads;
  for (Bytes& g : got)
    threads.emplace_back([&] {
      for (int i = 0; i < 20; ++i) {
        ocb.Seal(nonce, {}, plain, g);
        Bytes back(plain.size());
        if (!ocb.Open(nonce, {}, g, back) || back != plain) g.clear();
      }
    });
  // The results are compared only after the joins, when no thread can still be writing them.
  for (auto& t : threads) t.join();
  for (const Bytes& g : got) EXPECT_EQ(g, expected);
}

}  // namespace
}  // namespace Twofish::Test
