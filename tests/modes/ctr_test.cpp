// Counter mode beyond the known answers: where the keystream is after Seek,
// split calls and moves, the counter's carries, and refusals that change
// nothing.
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

const Bytes Key = Random(32, 1);
const Bytes Counter = Random(16, 2);

// The first n keystream bytes, from a fresh object.
Bytes Keystream(std::size_t n, const Bytes& C = Counter) {
  // Apply XORs the keystream into the text, so a text of zeros comes out as the keystream itself.
  Bytes zero(n), out(n);
  TCtr(Key, C).Apply(zero, out);
  return out;
}

TEST(Ctr, SeekStartsAtThatKeystreamByte) {
  const Bytes stream = Keystream(600);
  for (std::uint64_t at : {0u, 1u, 15u, 16u, 17u, 31u, 255u, 256u, 257u, 511u}) {
    TCtr c(Key, Counter);
    Bytes away(40);
    c.Apply(away, away);  // the position elsewhere first, mid-block
    // Seek counts from the start of the stream, not from byte 40 where the object now stands.
    c.Seek(at);
    Bytes out(64);
    c.Apply(Bytes(64), out);
    EXPECT_EQ(ToHex(out), ToHex(std::span(stream).subspan(at, 64))) << "Seek(" << at << ")";
  }
}

TEST(Ctr, SeekCountsBlocksPast64Bits) {
  // From low half FF00..00, 2^59 + 3 blocks on carries into the high half:
  // the block reached is 00..01 0700..03.
  Bytes from(16, 0), reached(16, 0);
  // The counter is big-endian, so byte 8 tops the low half: 2^59 adds 0x08 there, and 0xFF + 0x08
  // leaves 0x07 with a carry into byte 7.
  from[8] = 0xFF;
  reached[7] = 0x01, reached[8] = 0x07, reached[15] = 0x03;
  TCtr seeked(Key, from);
  // 2^63 bytes are 2^59 blocks of 16; three more blocks and 5 bytes put the position inside the
  // block whose counter is reached.
  seeked.Seek((std::uint64_t{1} << 63) + 16 * 3 + 5);
  Bytes out(43);
  seeked.Apply(Bytes(43), out);
  const Bytes stream = Keystream(48, reached);
  EXPECT_EQ(ToHex(out), ToHex(std::span(stream).subspan(5)));
}

TEST(Ctr, SplitCallsAndMovesCarryOnTheKeystream) {
  const Bytes plain = Random(300, 3);
  const Bytes whole = Nettle::Ctr(Key, Counter, plain);
  // Cuts at 0 and 300 make one call empty; a cut at 7 leaves 9 keystream bytes of a block that the
  // move must hand over.
  for (std::size_t cut : {0u, 1u, 7u, 15u, 16u, 17u, 100u, 299u, 300u}) {
    TCtr first(Key, Counter);
    Bytes out(plain.size());
    first.Apply(std::span(plain).first(cut), std::span(out).first(cut));
    TCtr moved(std::move(first));
    moved.Apply(std::span(plain).subspan(cut), std::span(out).subspan(cut));
    EXPECT_EQ(ToHex(out), ToHex(whole)) << "cut at " << cut;
  }
}

TEST(Ctr, CounterWrapsAt2To128) {
  const Bytes top(16, 0xFF);
  const Bytes zero(16, 0);
  const Bytes stream = Keystream(48, top);
  // The first block uses counter FF..FF and the next uses zero, so from byte 16 on the stream
  // matches one started at zero.
  EXPECT_EQ(ToHex(std::span(stream).subspan(16)), ToHex(Keystream(32, zero)));
}

TEST(Ctr, RefusedCallsChangeNothing) {
  TCtr c(Key, Counter);
  Bytes buf = Random(64, 4);
  const Bytes before = buf;
  EXPECT_THROW(c.Apply(std::span(buf).first(32), std::span(buf).subspan(1, 32)), EInputError);
  EXPECT_THROW(c.Apply(std::span(buf).subspan(8, 32), std::span(buf).first(32)), EInputError);
  Bytes shorter(31);
  EXPECT_THROW(c.Apply(std::span(buf).first(32), shorter), EInputError);
  EXPECT_EQ(buf, before);
  Bytes out(32);
  // With zeros as text, the output is the first 32 keystream bytes only if no refused call
  // advanced the position.
  c.Apply(Bytes(32), out);
  EXPECT_EQ(ToHex(out), ToHex(Keystream(32))) << "the position moved";
}

TEST(Ctr, RefusesCountersAndKeysOfOtherLengths) {
  // The argument at fault decides the type: EInputError for the counter, EKeyError for the key.
  for (std::size_t n : {0u, 8u, 12u, 15u, 17u, 32u}) EXPECT_THROW(TCtr(Key, Bytes(n)), EInputError) << n;
  for (std::size_t n : {0u, 8u, 20u, 33u}) EXPECT_THROW(TCtr(Bytes(n), Counter), EKeyError) << n;
}

}  // namespace
}  // namespace Twofish::Test
