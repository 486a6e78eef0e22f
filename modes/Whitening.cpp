// The portable whitening kernel: two words a block, in the registers every
// CPU has.
#include "modes/WhiteningKernel.h"

#include "modes/Block.h"

namespace Twofish::Modes {
namespace {

void PortableTweaks(std::uint64_t Low, std::uint64_t High, std::uint8_t* Out, std::size_t N) {
  for (std::size_t j = 0; j < N; ++j, Out += 16) {
    StoreLittle64(Out, Low);
    StoreLittle64(Out + 8, High);
    const std::uint64_t reduce = (0 - (High >> 63)) & 0x87;
    High = High << 1 | Low >> 63;
    Low = Low << 1 ^ reduce;
  }
}

// Whole blocks, as the modes use it; bytes past the last whole block one by one.
void PortableAdd(std::uint8_t* Out, const std::uint8_t* In, const std::uint8_t* Values, std::size_t Bytes) {
  std::size_t i = 0;
  for (; i + 16 <= Bytes; i += 16) (Block::Load(In + i) ^ Block::Load(Values + i)).Store(Out + i);
  for (; i < Bytes; ++i) Out[i] = static_cast<std::uint8_t>(In[i] ^ Values[i]);
}

void PortableSum(const std::uint8_t* Data, std::size_t N, std::uint8_t Sum[16]) {
  Block s = Block::Load(Sum);
  for (std::size_t j = 0; j < N; ++j) s ^= Block::Load(Data + 16 * j);
  s.Store(Sum);
}

}  // namespace

const WhiteningKernel PortableWhitening = {"portable", PortableTweaks, PortableAdd, PortableSum};

}  // namespace Twofish::Modes
