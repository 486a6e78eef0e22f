// GCM beyond the known answers: refused messages leave only zeros, the
// refusals of sizes, overlaps and lengths, and sharing one object between
// threads.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include <twofish/Twofish.h>
#include "support/Hex.h"
#include "support/NettleModes.h"

namespace Twofish::Test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Equal sizes and seeds give equal bytes, and a shorter request is a prefix of a longer one with
// the same seed. Inputs that must differ therefore need different seeds.
Bytes Random(std::size_t n, unsigned Seed) {
  std::mt19937 rng(Seed);
  Bytes b(n);
  for (auto& v : b) v = static_cast<std::uint8_t>(rng());
  return b;
}

const Bytes Key = Random(16, 1);

struct Message {
  Bytes Nonce, Ad, Plain, Sealed;
};

// Seals with the component itself, so what comes back is a reference for consistency, not an
// independent answer. The Sealed field holds the ciphertext followed by the 16-byte tag, and the
// fixed seeds make equal sizes give equal messages.
Message Sealed(std::size_t NonceSize, std::size_t AdSize, std::size_t PlainSize) {
  Message m{Random(NonceSize, 2), Random(AdSize, 3), Random(PlainSize, 4), {}};
  m.Sealed.resize(PlainSize + 16);
  TGcm(Key).Seal(m.Nonce, m.Ad, m.Plain, m.Sealed);
  return m;
}

// One bit flipped in each part that the tag covers: the ciphertext, the tag,
// the nonce and the associated data; opened apart and in place.
TEST(Gcm, AFlippedBitIsRefusedAndLeavesOnlyZeros) {
  for (std::size_t size : {0u, 1u, 16u, 100u, 2000u}) {
    const Message m = Sealed(12, 20, size);
    struct Flip {
      const char* Part;
      std::size_t Byte;
    };
    // Offsets into the sealed bytes: the text takes 0 to size - 1 and the tag size to size + 15.
    // With size 100 the tag flips hit bytes 100 and 115. The nonce has 12 bytes and the associated
    // data 20, so 11 and 19 are their last.
    std::vector<Flip> flips = {{"tag", size}, {"tag", size + 15}, {"nonce", 0}, {"nonce", 11}, {"ad", 0}, {"ad", 19}};
    // With no text, byte 0 would belong to the tag and size - 1 would wrap round.
    if (size > 0) flips.push_back({"text", 0}), flips.push_back({"text", size - 1});
    for (const Flip& f : flips)
      for (bool inPlace : {false, true}) {
        // A fresh copy for each try, since opening in place overwrites the sealed bytes.
        Message t = m;
        Bytes& part = std::string(f.Part) == "nonce" ? t.Nonce : std::string(f.Part) == "ad" ? t.Ad : t.Sealed;
        part[f.Byte] ^= 0x10;
        // Filled with a value other than zero, so zeros found later were written by Open.
        Bytes out(size, 0xAA);
        const bool opened = inPlace ? TGcm(Key).Open(t.Nonce, t.Ad, t.Sealed, std::span(t.Sealed).first(size))
                                    : TGcm(Key).Open(t.Nonce, t.Ad, t.Sealed, out);
        EXPECT_FALSE(opened) << f.Part << " byte " << f.Byte << " size " << size;
        const std::span<const std::uint8_t> left = inPlace ? std::span(t.Sealed).first(size) : std::span(out);
        EXPECT_EQ(ToHex(left), ToHex(Bytes(size))) << f.Part << " in place " << inPlace;
      }
  }
}

TEST(Gcm, EmptyPlainAndAdStillAuthenticate) {
  const Message m = Sealed(12, 0, 0);
  EXPECT_EQ(ToHex(m.Sealed), ToHex(Nettle::GcmSeal(Key, m.Nonce, m.Ad, m.Plain)));
  Bytes none;
  EXPECT_TRUE(TGcm(Key).Open(m.Nonce, m.Ad, m.Sealed, none));
  // One zero byte of associated data differs from none, because GCM hashes the length too.
  EXPECT_FALSE(TGcm(Key).Open(m.Nonce, Bytes(1), m.Sealed, none));
}

TEST(Gcm, RefusalsWriteNothing) {
  const TGcm gcm(Key);
  const Bytes nonce = Random(12, 5), plain = Random(40, 6);
  // The 40-byte plaintext needs exactly 56 bytes of output, so 55 and 57 miss by one on either
  // side.
  Bytes buf(80, 0x5A);
  const Bytes before = buf;
  EXPECT_THROW(gcm.Seal({}, {}, plain, std::span(buf).first(56)), EInputError) << "empty nonce";
  EXPECT_THROW(gcm.Seal(nonce, {}, plain, std::span(buf).first(55)), EInputError) << "short output";
  EXPECT_THROW(gcm.Seal(nonce, {}, plain, std::span(buf).first(57)), EInputError) << "long output";
  // Input bytes 1 to 40 lie inside output bytes 0 to 55 but start one later, so this is not the
  // in-place layout.
  EXPECT_THROW(gcm.Seal(nonce, {}, std::span(buf).subspan(1, 40), std::span(buf).first(56)), EInputError) << "overlap";
  EXPECT_THROW((void)gcm.Open(nonce, {}, std::span(buf).first(15), std::span(buf).subspan(40, 0)), EInputError)
      << "shorter than a tag";
  EXPECT_THROW((void)gcm.Open(nonce, {}, std::span(buf).first(56), std::span(buf).first(41)), EInputError)
      << "open output size";
  EXPECT_THROW((void)gcm.Open(nonce, {}, std::span(buf).subspan(16, 56), std::span(buf).first(40)), EInputError)
      << "open overlap";
  // Sizes and the shared start are right here, which leaves the empty nonce as the reason to
  // refuse.
  EXPECT_THROW((void)gcm.Open({}, {}, std::span(buf).first(56), std::span(buf).subspan(0, 40)), EInputError)
      << "open empty nonce";
  EXPECT_EQ(buf, before);
}

// The length limits are checked before any byte is read, so a span that
// claims more than the limit, over memory that is not there, is safe to pass.
TEST(Gcm, RefusesTextOverTheLimitBeforeReadingIt) {
  const TGcm gcm(Key);
  const Bytes nonce = Random(12, 7);
  std::uint8_t byte = 0;
  const std::size_t over = static_cast<std::size_t>(TGcm::MaxPlain) + 1;
  const std::span<const std::uint8_t> huge(&byte, over);
  // The output is exactly 16 bytes longer and starts where the input does, so neither size
  // mismatch nor partial overlap can cause the refusal.
  const std::span<std::uint8_t> hugeOut(&byte, over + 16);
  EXPECT_THROW(gcm.Seal(nonce, {}, huge, hugeOut), EInputError);
  const std::span<const std::uint8_t> hugeSealed(&byte, over + 16);
  EXPECT_THROW((void)gcm.Open(nonce, {}, hugeSealed, std::span<std::uint8_t>(&byte, over)), EInputError);
}

TEST(Gcm, OneObjectSealsOnManyThreadsAtOnce) {
  const TGcm gcm(Key);
  std::vector<Message> messages;
  // The expected bytes are made before a thread starts, each by its own TGcm, and no two messages
  // have the same sizes.
  for (unsigned i = 0; i < 8; ++i) messages.push_back(Sealed(12 + i, i * 3, 500 + 300 * i));
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < messages.size(); ++i)
    threads.emplace_back([&, i] {
      const Message& m = messages[i];
      for (int r = 0; r < 50; ++r) {
        Bytes out(m.Plain.size() + 16), back(m.Plain.size());
        gcm.Seal(m.Nonce, m.Ad, m.Plain, out);
        if (out != m.Sealed || !gcm.Open(m.Nonce, m.Ad, out, back) || back != m.Plain) ++wrong;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(Gcm, MovedObjectSealsAsTheOriginal) {
  const Message m = Sealed(13, 5, 70);
  TGcm a(Key);
  TGcm b(std::move(a));
  Bytes out(m.Plain.size() + 16);
  b.Seal(m.Nonce, m.Ad, m.Plain, out);
  EXPECT_EQ(out, m.Sealed);
  // The target starts with a key of another length, so the assignment must replace its whole key
  // state to give the same bytes.
  TGcm c(Random(32, 9));
  c = std::move(b);
  c.Seal(m.Nonce, m.Ad, m.Plain, out);
  EXPECT_EQ(out, m.Sealed);
}

}  // namespace
}  // namespace Twofish::Test
