// XTS (IEEE 1619) with ciphertext stealing. The tweak of block j is the
// encrypted tweak doubled j times, which takes a few instructions on two
// 64-bit words; the blocks are independent, so they go through the bulk
// kernel in batches (Whitened.h). Only the encrypted tweak and the blocks
// that steal go one at a time.
#include <twofish/Xts.h>

#include <bit>
#include <cstring>

#include "core/BlockCipher.h"
#include "modes/Arguments.h"
#include "modes/Block.h"
#include "modes/CoreKernels.h"
#include "modes/OneBlock.h"
#include "modes/Whitened.h"
#include <twofish/Errors.h>
#include <twofish/SecureZero.h>

namespace Twofish {
namespace {

using Modes::Block;

// The tweaks of consecutive blocks: the block as a 128-bit little-endian
// number, doubled in GF(2^128) modulo x^128 + x^7 + x^2 + x + 1 from one
// block to the next.
struct Tweaks {
  std::uint64_t Low;
  std::uint64_t High;

  explicit Tweaks(const Block& First) {
    std::uint8_t bytes[16];
    First.Store(bytes);
    Low = Modes::LoadLittle64(bytes);
    High = Modes::LoadLittle64(bytes + 8);
    SecureZero(bytes, sizeof bytes);
  }

  Block operator()() {
    Block b;
    if constexpr (std::endian::native == std::endian::little) {
      b.w[0] = Low;
      b.w[1] = High;
    } else {
      std::uint8_t bytes[16];
      Modes::StoreLittle64(bytes, Low);
      Modes::StoreLittle64(bytes + 8, High);
      b = Block::Load(bytes);
    }
    const std::uint64_t reduce = (0 - (High >> 63)) & 0x87;
    High = High << 1 | Low >> 63;
    Low = Low << 1 ^ reduce;
    return b;
  }
};

// The data key, after checking the whole: two halves of a key length, which
// differ. The halves are compared in a time that does not depend on them.
std::span<const std::uint8_t> DataKey(std::span<const std::uint8_t> Key) {
  Modes::RequireKeySize(Key.size(), {32, 48, 64});
  const std::size_t half = Key.size() / 2;
  std::uint8_t d = 0;
  for (std::size_t i = 0; i < half; ++i) d |= static_cast<std::uint8_t>(Key[i] ^ Key[half + i]);
  if (d == 0) throw EKeyError("Twofish: the two halves of an XTS key must differ");
  return Key.first(half);
}

void CheckUnit(std::span<const std::uint8_t> In, std::span<std::uint8_t> Out) {
  Modes::RequireSizeWithin("data unit", In.size(), TXts::MinUnit, TXts::MaxUnit);
  Modes::RequireSize("output", Out.size(), In.size());
  Modes::RequireInPlaceOrApart(In, Out);
}

}  // namespace

TXts::TXts(std::span<const std::uint8_t> Key) : FData(DataKey(Key)), FTweak(Key.subspan(Key.size() / 2)) {}

template <bool Encrypting>
void TXts::Run(const std::uint8_t* Tweak, std::span<const std::uint8_t> In, std::span<std::uint8_t> Out) const {
  const Modes::TKernelSet e = Modes::InForce();
  const Core::KeyView key = Modes::View(FData.State());
  Tweaks tweaks(Modes::EncryptOne(e, Modes::View(FTweak.State()), Block::Load(Tweak)));
  const std::size_t m = In.size() / 16, r = In.size() % 16;
  const std::uint8_t* in = In.data();
  std::uint8_t* out = Out.data();
  auto take = [in](std::size_t j) { return Block::Load(in + 16 * j); };
  auto give = [out](std::size_t j, const Block& x, const Block& w) { (x ^ w).Store(out + 16 * j); };
  // With a partial block, the last full one is made again from the partial
  // block's bytes and the tail of what the full one gave: encryption runs the
  // full one with the others, decryption needs the later tweak for it.
  std::uint8_t stolen[16], kept[16];
  if constexpr (Encrypting) {
    Modes::Whitened(e.Independent->Encrypt, key, m, tweaks, take, give);
    if (r == 0) return;
    std::memcpy(kept, out + 16 * (m - 1), 16);
    std::memcpy(stolen, in + 16 * m, r);
    std::memcpy(stolen + r, kept + r, 16 - r);
    std::memcpy(out + 16 * m, kept, r);
    const Block t = tweaks();
    (Modes::EncryptOne(e, key, Block::Load(stolen) ^ t) ^ t).Store(out + 16 * (m - 1));
  } else {
    Modes::Whitened(e.Independent->Decrypt, key, r == 0 ? m : m - 1, tweaks, take, give);
    if (r == 0) return;
    const Block before = tweaks(), last = tweaks();
    (Modes::DecryptOne(e, key, Block::Load(in + 16 * (m - 1)) ^ last) ^ last).Store(kept);
    std::memcpy(stolen, in + 16 * m, r);
    std::memcpy(stolen + r, kept + r, 16 - r);
    std::memcpy(out + 16 * m, kept, r);
    (Modes::DecryptOne(e, key, Block::Load(stolen) ^ before) ^ before).Store(out + 16 * (m - 1));
  }
  SecureZero(stolen, sizeof stolen);
  SecureZero(kept, sizeof kept);
}

void TXts::Encrypt(std::span<const std::uint8_t> Tweak, std::span<const std::uint8_t> In,
                   std::span<std::uint8_t> Out) const {
  Modes::RequireSize("tweak", Tweak.size(), TweakSize);
  CheckUnit(In, Out);
  Run<true>(Tweak.data(), In, Out);
}

void TXts::Decrypt(std::span<const std::uint8_t> Tweak, std::span<const std::uint8_t> In,
                   std::span<std::uint8_t> Out) const {
  Modes::RequireSize("tweak", Tweak.size(), TweakSize);
  CheckUnit(In, Out);
  Run<false>(Tweak.data(), In, Out);
}

namespace {
void SectorTweak(std::uint64_t Sector, std::uint8_t (&Tweak)[16]) {
  Modes::StoreLittle64(Tweak, Sector);
  Modes::StoreLittle64(Tweak + 8, 0);
}
}  // namespace

void TXts::EncryptSector(std::uint64_t Sector, std::span<const std::uint8_t> In, std::span<std::uint8_t> Out) const {
  CheckUnit(In, Out);
  std::uint8_t tweak[16];
  SectorTweak(Sector, tweak);
  Run<true>(tweak, In, Out);
}

void TXts::DecryptSector(std::uint64_t Sector, std::span<const std::uint8_t> In, std::span<std::uint8_t> Out) const {
  CheckUnit(In, Out);
  std::uint8_t tweak[16];
  SectorTweak(Sector, tweak);
  Run<false>(tweak, In, Out);
}

}  // namespace Twofish
