#include "modes/Ghash.h"

#include <cstring>

#include <twofish/SecureZero.h>

namespace Twofish::Modes {
namespace {

std::uint64_t LoadBig(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
  return v;
}

}  // namespace

// A single block folds into the hash with H alone, the last power, so the
// powers can be made from the last one up: each is the one after times H.
void MakeHashKey(const GhashKernel& Kernel, const std::uint8_t H[16], Core::HashKey& Out) {
  constexpr std::size_t last = Core::HashPowers - 1;
  Out = {};
  Out.Powers[last][0] = LoadBig(H + 8);
  Out.Powers[last][1] = LoadBig(H);
  const std::uint8_t zero[16] = {};
  std::uint8_t y[16];
  std::memcpy(y, H, 16);
  for (std::size_t i = last; i-- > 0;) {
    Kernel.Absorb(Out, y, zero, 1);
    Out.Powers[i][0] = LoadBig(y + 8);
    Out.Powers[i][1] = LoadBig(y);
  }
  SecureZero(y, sizeof y);
}

void AbsorbPadded(const GhashKernel& Kernel, const Core::HashKey& Key, std::uint8_t Y[16],
                  std::span<const std::uint8_t> Data) {
  const std::size_t whole = Data.size() / 16;
  Kernel.Absorb(Key, Y, Data.data(), whole);
  const std::size_t rest = Data.size() % 16;
  if (rest == 0) return;
  std::uint8_t last[16] = {};
  std::memcpy(last, Data.data() + whole * 16, rest);
  Kernel.Absorb(Key, Y, last, 1);
  SecureZero(last, sizeof last);
}

void AbsorbPaddedThen(const GhashKernel& Kernel, const Core::HashKey& Key, std::uint8_t Y[16],
                      std::span<const std::uint8_t> Data, const std::uint8_t Last[16]) {
  // Whole blocks of Data copied to go with Last.
  constexpr std::size_t copied = 7;
  const std::size_t whole = Data.size() / 16;
  const std::size_t direct = whole > copied ? whole - copied : 0;
  if (direct != 0) Kernel.Absorb(Key, Y, Data.data(), direct);
  std::uint8_t end[16 * (copied + 2)] = {};
  const std::size_t bytes = Data.size() - 16 * direct, blocks = (bytes + 15) / 16;
  if (bytes != 0) std::memcpy(end, Data.data() + 16 * direct, bytes);
  std::memcpy(end + 16 * blocks, Last, 16);
  Kernel.Absorb(Key, Y, end, blocks + 1);
  SecureZero(end, 16 * (blocks + 1));
}

}  // namespace Twofish::Modes
