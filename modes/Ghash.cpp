#include "modes/Ghash.h"

#include <cstring>

#include "core/kernels/GhashKernels.h"
#include <twofish/SecureZero.h>

namespace Twofish::Modes {
namespace {

std::uint64_t LoadBig(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
  return v;
}

}  // namespace

void MakeHashKey(const std::uint8_t H[16], Core::HashKey& Out) {
  std::uint64_t* power = Out.Powers[15];
  power[0] = LoadBig(H + 8);
  power[1] = LoadBig(H);
  for (int i = 14; i >= 0; --i) Core::Kernels::GhashMultiplyPortable(Out.Powers[i + 1], Out.Powers[15], Out.Powers[i]);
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

}  // namespace Twofish::Modes
