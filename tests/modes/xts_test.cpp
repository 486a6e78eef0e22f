// TXts: the model's bytes on every kernel, every length by ciphertext
// stealing, sectors as tweaks, in place, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include <twofish/Twofish.h>
#include <twofish/Xts.h>
#include "support/Hex.h"
#include "support/ModeKernels.h"
#include "support/XtsModel.h"
#include "modes/ModeAccess.h"

namespace Twofish::Test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Random(std::mt19937& Rng, std::size_t n) {
  Bytes b(n);
  // One draw is spent per byte and its low 8 bits are kept. The generator is taken by reference,
  // so the order of the calls decides which data each one gets.
  for (auto& x : b) x = static_cast<std::uint8_t>(Rng());
  return b;
}

XtsModel::Bytes16 Tweak16(const Bytes& b) {
  XtsModel::Bytes16 t;
  // All of b is copied without a check, so b must be exactly 16 bytes: more would run past the end
  // of t.
  std::copy(b.begin(), b.end(), t.begin());
  return t;
}

// Every length from 16 to 48, then around the kernels' batches and the mode's.
std::vector<std::size_t> Lengths() {
  std::vector<std::size_t> l;
  // 16 is the shortest unit taken. The run to 48 meets each tail length from 0 to 15, first behind
  // one full block and then behind two.
  for (std::size_t n = 16; n <= 48; ++n) l.push_back(n);
  // These lie on and beside multiples of the block: 1536 is 96 blocks, 1535 is one byte less, and
  // 1551 is 96 blocks with the longest tail, 15 bytes.
  for (std::size_t n : {63u, 64u, 65u, 255u, 256u, 257u, 1535u, 1536u, 1551u, 3072u, 3073u, 3087u, 4095u, 4096u, 4097u})
    l.push_back(n);
  return l;
}

TEST(Xts, GivesTheModelsBytesOnEveryKernel) {
  using Modes::TModeAccess;
  for (const NamedKernelSet& k : EveryKernelSet()) {
    // The generator restarts for each kernel set, so all of them work on the same keys, tweaks and
    // texts.
    std::mt19937 rng(21);
    // An XTS key is two cipher keys in a row, so these are pairs of 16, 24 and 32 bytes.
    for (std::size_t keyLength : {32u, 48u, 64u})
      for (std::size_t length : Lengths()) {
        const Bytes key = Random(rng, keyLength), tweak = Random(rng, 16), plain = Random(rng, length);
        const XtsModel model(key);
        const TXts xts(key);
        // The filling of 0xAA makes bytes that Decrypt fails to write show up in the comparison.
        Bytes cipher(length), back(length, 0xAA);
        TModeAccess::Encrypt(xts, k.Set, tweak, plain, cipher);
        ASSERT_EQ(ToHex(cipher), ToHex(model.Crypt(true, Tweak16(tweak), plain)))
            << k.Name << " key " << keyLength << " length " << length;
        TModeAccess::Decrypt(xts, k.Set, tweak, cipher, back);
        ASSERT_EQ(back, plain) << k.Name << " key " << keyLength << " length " << length;
        ASSERT_EQ(ToHex(model.Crypt(false, Tweak16(tweak), cipher)), ToHex(plain)) << "the model's own way back";
      }
  }
}

TEST(Xts, ASectorIsItsLittleEndianNumberZeroExtended) {
  std::mt19937 rng(22);
  const TXts xts(Random(rng, 64));
  // 520 bytes are 32 blocks and 8 bytes, so the sector calls go through ciphertext stealing too.
  const Bytes plain = Random(rng, 520);
  for (std::uint64_t sector : {0ull, 1ull, 0x0102030405060708ull, ~0ull}) {
    Bytes tweak(16, 0);
    // The lowest byte goes first: 0x0102030405060708 gives 08 07 06 05 04 03 02 01, and the upper
    // eight tweak bytes stay zero.
    for (int i = 0; i < 8; ++i) tweak[i] = static_cast<std::uint8_t>(sector >> (8 * i));
    Bytes byTweak(520), bySector(520), back(520);
    xts.Encrypt(tweak, plain, byTweak);
    xts.EncryptSector(sector, plain, bySector);
    EXPECT_EQ(bySector, byTweak) << sector;
    xts.DecryptSector(sector, bySector, back);
    EXPECT_EQ(back, plain) << sector;
  }
}

TEST(Xts, InPlaceGivesWhatApartGives) {
  std::mt19937 rng(23);
  const Bytes key = Random(rng, 32), tweak = Random(rng, 16);
  const TXts xts(key);
  for (std::size_t length : Lengths()) {
    const Bytes plain = Random(rng, length);
    Bytes apart(length);
    xts.Encrypt(tweak, plain, apart);
    Bytes room = plain;
    xts.Encrypt(tweak, room, room);
    EXPECT_EQ(room, apart) << length;
    // Decrypting and encrypting again under sector 7 must cancel out and leave the ciphertext from
    // above, which the last call then takes back to the plaintext.
    xts.DecryptSector(7, room, room);
    xts.EncryptSector(7, room, room);
    xts.Decrypt(tweak, room, room);
    EXPECT_EQ(room, plain) << length;
  }
}

TEST(Xts, TakesTheLongestDataUnit) {
  std::mt19937 rng(24);
  const TXts xts(Random(rng, 32));
  // One byte more than the limit, so the same buffer serves for the longest unit and for one that
  // is too long.
  Bytes data = Random(rng, TXts::MaxUnit + 1);
  const Bytes plain = data;
  const std::span<std::uint8_t> unit = std::span(data).first(TXts::MaxUnit);
  xts.EncryptSector(3, unit, unit);
  xts.DecryptSector(3, unit, unit);
  // The whole buffer is compared, so the byte behind the unit must have stayed untouched as well.
  EXPECT_EQ(data, plain);
  EXPECT_THROW(xts.EncryptSector(3, data, data), EInputError);
}

TEST(Xts, RefusesOtherKeyLengthsAndEqualHalves) {
  for (std::size_t length : {0u, 16u, 24u, 31u, 33u, 47u, 49u, 63u, 65u, 96u}) {
    // 16 and 24 are lengths of a single cipher key, too short for a pair; others lie one byte
    // beside 32, 48 and 64.
    const Bytes key(length, 1);
    EXPECT_THROW(TXts{key}, EKeyError) << length;
  }
  std::mt19937 rng(25);
  for (std::size_t half : {16u, 24u, 32u}) {
    Bytes key = Random(rng, half);
    key.insert(key.end(), key.begin(), key.end());
    EXPECT_THROW(TXts{key}, EKeyError) << half;
    // A single differing bit between the halves is enough for the key to be taken.
    key.back() ^= 1;
    EXPECT_NO_THROW(TXts{key}) << half;
  }
}

// Each refused call throws EInputError and leaves its output as it was.
TEST(Xts, RefusedCallsWriteNothing) {
  const Bytes key = [] {
    Bytes k(32);
    // Counting up from 0 makes the halves differ, 0 to 15 against 16 to 31; a key of equal bytes
    // would be refused.
    for (std::size_t i = 0; i < k.size(); ++i) k[i] = static_cast<std::uint8_t>(i);
    return k;
  }();
  const TXts xts(key);
  // All inputs and outputs are cut from this one buffer, so an overlap is just a choice of
  // offsets, and comparing the buffer also catches writes outside the output.
  Bytes memory(256, 0x5C);
  const Bytes tweaks(17, 2);
  const std::span<std::uint8_t> m(memory);
  struct Case {
    const char* What;
    std::size_t TweakLength;
    std::span<const std::uint8_t> In;
    std::span<std::uint8_t> Out;
  };
  // Input and output may be the same range but may not overlap in part. In the last case the input
  // ends at byte 31 and the output starts there, so a single shared byte is enough.
  const Case cases[] = {
      {"no tweak", 0, m.subspan(0, 32), m.subspan(64, 32)},
      {"15-byte tweak", 15, m.subspan(0, 32), m.subspan(64, 32)},
      {"17-byte tweak", 17, m.subspan(0, 32), m.subspan(64, 32)},
      {"empty unit", 16, m.subspan(0, 0), m.subspan(64, 0)},
      {"15-byte unit", 16, m.subspan(0, 15), m.subspan(64, 15)},
      {"output one short", 16, m.subspan(0, 32), m.subspan(64, 31)},
      {"output one long", 16, m.subspan(0, 32), m.subspan(64, 33)},
      {"output one byte on", 16, m.subspan(0, 32), m.subspan(1, 32)},
      {"input one byte on", 16, m.subspan(1, 32), m.subspan(0, 32)},
      {"output over the last byte", 16, m.subspan(0, 32), m.subspan(31, 32)},
  };
  for (const Case& c : cases)
    for (int op = 0; op < 4; ++op) {
      const Bytes before = memory;
      const std::span<const std::uint8_t> t(tweaks.data(), c.TweakLength);
      const bool sector = op >= 2;
      // The sector calls take no tweak, so the rows with a bad tweak length would be valid calls
      // for them.
      if (sector && c.TweakLength != 16) continue;
      auto call = [&] {
        switch (op) {
          case 0: return xts.Encrypt(t, c.In, c.Out);
          case 1: return xts.Decrypt(t, c.In, c.Out);
          case 2: return xts.EncryptSector(1, c.In, c.Out);
          default: return xts.DecryptSector(1, c.In, c.Out);
        }
      };
      EXPECT_THROW(call(), EInputError) << c.What << " op " << op;
      EXPECT_EQ(memory, before) << c.What << " op " << op;
    }
}

// The tweak may lie in the output: it is read before the output is written.
TEST(Xts, TheTweakMayLieInTheOutput) {
  std::mt19937 rng(26);
  const TXts xts(Random(rng, 48));
  const Bytes plain = Random(rng, 40), tweak = Random(rng, 16);
  Bytes expected(40), out(40);
  xts.Encrypt(tweak, plain, expected);
  // The tweak lies at bytes 20 to 35, across the second block and the 8-byte tail, so writing the
  // output destroys it.
  std::copy(tweak.begin(), tweak.end(), out.begin() + 20);
  xts.Encrypt(std::span(out).subspan(20, 16), plain, out);
  EXPECT_EQ(out, expected);
}

TEST(Xts, AMovedObjectEncryptsAsTheOriginal) {
  std::mt19937 rng(27);
  const Bytes key = Random(rng, 64), plain = Random(rng, 100);
  TXts first(key);
  Bytes expected(100), got(100);
  first.EncryptSector(9, plain, expected);
  TXts second(std::move(first));
  second.EncryptSector(9, plain, got);
  EXPECT_EQ(got, expected);
  // The target starts with another key of another length, 32 bytes against 64, so the assignment
  // has to replace everything the old key set up.
  TXts third(Random(rng, 32));
  third = std::move(second);
  third.EncryptSector(9, plain, got);
  EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace Twofish::Test
