// XTS (IEEE 1619) with ciphertext stealing. The tweak of block j is the
// encrypted tweak doubled j times, which takes a few instructions on two
// 64-bit words; the blocks are independent, so they go through the bulk
// kernel in batches (Whitened.h). Only the encrypted tweak and the blocks
// that steal go one at a time.
#include <twofish/Xts.h>

#include <bit>
#include <cstring>

#include "core/math/BlockCipher.h"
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

  // The next N tweaks into Values, by the whitening kernel.
  void Fill(const Core::WhiteningKernel& Kernel, std::uint8_t* Values, std::size_t N) {
    Kernel.Tweaks(Low, High, Values, N);
    Low = Modes::LoadLittle64(Values + 16 * (N - 1));
    High = Modes::LoadLittle64(Values + 16 * (N - 1) + 8);
    (void)(*this)();
  }

  Block operator()() {
    Block b;
    if constexpr (std::endian::native == std::endian::little) {
      b.w = Block::Words{Low, High};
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

// The last full block and the partial one after it (R bytes), at In and Out:
// the full one is made again from the partial one's bytes and the tail of
// what the full one gave. Encryption ran the full one with the others, so
// Out holds its output; decryption needs the later tweak for it first.
template <bool Encrypting>
void Steal(const Modes::TKernelSet& E, const Core::KeyView& Key, Tweaks& Next, const std::uint8_t* In,
           std::uint8_t* Out, std::size_t R) {
  std::uint8_t stolen[16], kept[16];
  Block before;
  if constexpr (Encrypting) {
    std::memcpy(kept, Out, 16);
  } else {
    before = Next();
    const Block last = Next();
    (Modes::DecryptOne(E, Key, Block::Load(In) ^ last) ^ last).Store(kept);
  }
  std::memcpy(stolen, In + 16, R);
  std::memcpy(stolen + R, kept + R, 16 - R);
  std::memcpy(Out + 16, kept, R);
  if constexpr (Encrypting) {
    const Block t = Next();
    (Modes::EncryptOne(E, Key, Block::Load(stolen) ^ t) ^ t).Store(Out);
  } else {
    (Modes::DecryptOne(E, Key, Block::Load(stolen) ^ before) ^ before).Store(Out);
  }
  SecureZero(stolen, sizeof stolen);
  SecureZero(kept, sizeof kept);
  SecureZero(&before, sizeof before);
}

void CheckUnit(std::span<const std::uint8_t> In, std::span<std::uint8_t> Out) {
  Modes::RequireSizeWithin("data unit", In.size(), TXts::MinUnit, TXts::MaxUnit);
  Modes::RequireSize("output", Out.size(), In.size());
  Modes::RequireInPlaceOrApart(In, Out);
}

}  // namespace

TXts::TXts(std::span<const std::uint8_t> Key) : FData(DataKey(Key)), FTweak(Key.subspan(Key.size() / 2)) {}

template <bool Encrypting>
void TXts::Run(const Modes::TKernelSet& e, const std::uint8_t* Tweak, std::span<const std::uint8_t> In,
               std::span<std::uint8_t> Out) const {
  const Core::KeyView key = Modes::View(FData.State());
  Tweaks tweaks(Modes::EncryptOne(e, Modes::View(FTweak.State()), Block::Load(Tweak)));
  const std::size_t m = In.size() / 16, r = In.size() % 16;
  const std::uint8_t* in = In.data();
  std::uint8_t* out = Out.data();
  auto make = [&tweaks, &e](std::uint8_t* v, std::size_t n) { tweaks.Fill(*e.Whitening, v, n); };
  if constexpr (Encrypting) {
    Modes::Whitened<Modes::Sum::None>(*e.Whitening, e.Independent->Encrypt, key, in, out, m, make);
  } else {
    Modes::Whitened<Modes::Sum::None>(*e.Whitening, e.Independent->Decrypt, key, in, out, r == 0 ? m : m - 1, make);
  }
  if (r != 0) Steal<Encrypting>(e, key, tweaks, in + 16 * (m - 1), out + 16 * (m - 1), r);
  SecureZero(&tweaks, sizeof tweaks);
}

void TXts::Encrypt(std::span<const std::uint8_t> Tweak, std::span<const std::uint8_t> In,
                   std::span<std::uint8_t> Out) const {
  EncryptWith(Modes::InForce(), Tweak, In, Out);
}

void TXts::Decrypt(std::span<const std::uint8_t> Tweak, std::span<const std::uint8_t> In,
                   std::span<std::uint8_t> Out) const {
  DecryptWith(Modes::InForce(), Tweak, In, Out);
}

void TXts::EncryptSector(std::uint64_t Sector, std::span<const std::uint8_t> In, std::span<std::uint8_t> Out) const {
  EncryptSectorWith(Modes::InForce(), Sector, In, Out);
}

void TXts::DecryptSector(std::uint64_t Sector, std::span<const std::uint8_t> In, std::span<std::uint8_t> Out) const {
  DecryptSectorWith(Modes::InForce(), Sector, In, Out);
}

void TXts::EncryptWith(const Modes::TKernelSet& Kernels, std::span<const std::uint8_t> Tweak,
                       std::span<const std::uint8_t> In, std::span<std::uint8_t> Out) const {
  Modes::RequireSize("tweak", Tweak.size(), TweakSize);
  CheckUnit(In, Out);
  Run<true>(Kernels, Tweak.data(), In, Out);
}

void TXts::DecryptWith(const Modes::TKernelSet& Kernels, std::span<const std::uint8_t> Tweak,
                       std::span<const std::uint8_t> In, std::span<std::uint8_t> Out) const {
  Modes::RequireSize("tweak", Tweak.size(), TweakSize);
  CheckUnit(In, Out);
  Run<false>(Kernels, Tweak.data(), In, Out);
}

namespace {
void SectorTweak(std::uint64_t Sector, std::uint8_t (&Tweak)[16]) {
  Modes::StoreLittle64(Tweak, Sector);
  Modes::StoreLittle64(Tweak + 8, 0);
}
}  // namespace

void TXts::EncryptSectorWith(const Modes::TKernelSet& Kernels, std::uint64_t Sector,
                             std::span<const std::uint8_t> In, std::span<std::uint8_t> Out) const {
  CheckUnit(In, Out);
  std::uint8_t tweak[16];
  SectorTweak(Sector, tweak);
  Run<true>(Kernels, tweak, In, Out);
}

void TXts::DecryptSectorWith(const Modes::TKernelSet& Kernels, std::uint64_t Sector,
                             std::span<const std::uint8_t> In, std::span<std::uint8_t> Out) const {
  CheckUnit(In, Out);
  std::uint8_t tweak[16];
  SectorTweak(Sector, tweak);
  Run<false>(Kernels, tweak, In, Out);
}

}  // namespace Twofish
