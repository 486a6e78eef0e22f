// CMAC: a CBC-MAC whose last block is first masked with one of two subkeys
// made from E(0), K1 for a whole block and K2 for a padded one. The chain
// runs on the chained-block kernel in force, over a copy of the data, which
// the kernel overwrites; the last bytes of the message wait in the state
// until more come or Final says they are the last.
#include <twofish/Cmac.h>

#include <algorithm>
#include <cstring>

#include "modes/Arguments.h"
#include "modes/CoreKernels.h"
#include "modes/TagCompare.h"
#include <twofish/SecureZero.h>

namespace Twofish {
namespace {

// Blocks chained per copy.
constexpr std::size_t Batch = 64;

// Doubling in GF(2^128) on the big-endian block, x^128 = x^7 + x^2 + x + 1;
// the reduction is a mask, not a test, since the block is key.
void Double(const std::uint8_t In[16], std::uint8_t Out[16]) {
  const auto carry = static_cast<std::uint8_t>(0u - (In[0] >> 7));
  for (int i = 0; i < 15; ++i) Out[i] = static_cast<std::uint8_t>(In[i] << 1 | In[i + 1] >> 7);
  Out[15] = static_cast<std::uint8_t>(In[15] << 1 ^ (0x87 & carry));
}

// Chain = E(... E(Chain ^ X0) ^ X1 ...) over Blocks whole blocks of Data.
void Chain(const Core::ChainedKernel& Kernel, const Core::KeyView& Key, std::uint8_t Chain[16], const std::uint8_t* Data,
           std::size_t Blocks) {
  alignas(64) std::uint8_t copy[Batch * 16];
  const std::size_t used = std::min(Blocks, Batch) * 16;
  while (Blocks > 0) {
    const std::size_t n = std::min(Blocks, Batch);
    std::memcpy(copy, Data, n * 16);
    Kernel.Cbc(Key, Chain, copy, n);
    Data += n * 16;
    Blocks -= n;
  }
  SecureZero(copy, used);
}

}  // namespace

TCmac::TCmac(std::span<const std::uint8_t> Key) : FKey(Key) {
  std::uint8_t l[16] = {};
  std::uint8_t zero[16] = {};
  Chain(*Modes::InForce().Chained, Modes::View(FKey.State()), l, zero, 1);
  Double(l, FState->K1);
  Double(FState->K1, FState->K2);
  SecureZero(l, sizeof l);
}

// The held bytes are chained only once more data shows they are not the
// last; whole blocks beyond them go straight through, all but the final one.
void TCmac::Update(std::span<const std::uint8_t> Data) { UpdateWith(Modes::InForce(), Data); }

std::array<std::uint8_t, TCmac::TagSize> TCmac::Final() { return FinalWith(Modes::InForce()); }

void TCmac::UpdateWith(const Modes::TKernelSet& kernels, std::span<const std::uint8_t> Data) {
  if (Data.empty()) return;
  TState& s = *FState;
  const Core::KeyView key = Modes::View(FKey.State());
  const std::size_t fill = std::min<std::size_t>(16 - s.Held, Data.size());
  std::memcpy(s.Last + s.Held, Data.data(), fill);
  s.Held = static_cast<std::uint8_t>(s.Held + fill);
  Data = Data.subspan(fill);
  if (Data.empty()) return;
  Chain(*kernels.Chained, key, s.Chain, s.Last, 1);
  const std::size_t whole = (Data.size() - 1) / 16;
  Chain(*kernels.Chained, key, s.Chain, Data.data(), whole);
  Data = Data.subspan(whole * 16);
  std::memset(s.Last, 0, sizeof s.Last);
  std::memcpy(s.Last, Data.data(), Data.size());
  s.Held = static_cast<std::uint8_t>(Data.size());
}

std::array<std::uint8_t, TCmac::TagSize> TCmac::FinalWith(const Modes::TKernelSet& Kernels) {
  TState& s = *FState;
  const std::uint8_t* mask = s.K1;
  if (s.Held < 16) {
    std::memset(s.Last + s.Held, 0, 16 - s.Held);
    s.Last[s.Held] = 0x80;
    mask = s.K2;
  }
  for (int i = 0; i < 16; ++i) s.Last[i] ^= mask[i];
  Chain(*Kernels.Chained, Modes::View(FKey.State()), s.Chain, s.Last, 1);
  std::array<std::uint8_t, TagSize> tag;
  std::memcpy(tag.data(), s.Chain, TagSize);
  SecureZero(s.Chain, sizeof s.Chain);
  SecureZero(s.Last, sizeof s.Last);
  s.Held = 0;
  return tag;
}

bool TCmac::Verify(std::span<const std::uint8_t> Tag) {
  std::array<std::uint8_t, TagSize> tag = Final();
  const bool good = Modes::TagsEqual(tag, Tag);
  SecureZero(tag.data(), tag.size());
  return good;
}

}  // namespace Twofish
