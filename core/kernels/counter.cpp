// Counter blocks and the adding of keystream on any CPU. A counter may be a
// secret, so no branch depends on it: carries are arithmetic, and the
// optimiser is kept from counting the loop by the counter itself.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/kernels/Kernels.h"

namespace Twofish::Core::Kernels {
namespace {

void StoreBig(std::uint8_t* p, std::uint64_t v) {
  v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}

// 1 when the sum A + B (with Sum its low 64 bits) carried, else 0, without a
// branch or a flag that a compiler could turn into one.
std::uint64_t Carry(std::uint64_t A, std::uint64_t B, std::uint64_t Sum) { return ((A & B) | ((A | B) & ~Sum)) >> 63; }

// The value as it is, hidden from the optimiser: otherwise it counts the
// loop below by the counter itself and compares the counter with its end.
std::uint64_t Opaque(std::uint64_t v) {
  asm("" : "+r"(v));
  return v;
}

}  // namespace

void CounterBlocks(std::uint64_t High, std::uint64_t Low, bool Low32, std::uint8_t* Out, std::size_t N) {
  std::uint64_t high = High, low = Low;
  if (!Low32) {
    for (std::size_t i = 0; i < N; ++i, Out += 16) {
      StoreBig(Out, high);
      StoreBig(Out + 8, low);
      const std::uint64_t next = Opaque(low) + 1;
      high += Carry(low, 1, next);
      low = next;
    }
  } else {
    const std::uint64_t fixed = low & 0xFFFFFFFF00000000u;
    for (std::size_t i = 0; i < N; ++i, Out += 16) {
      StoreBig(Out, high);
      StoreBig(Out + 8, low);
      low = fixed | static_cast<std::uint32_t>(Opaque(low) + 1);
    }
  }
}

void CounterAdd(std::uint8_t* Out, const std::uint8_t* In, const std::uint8_t* Stream, std::size_t Bytes) {
  for (std::size_t i = 0; i < Bytes; ++i) Out[i] = static_cast<std::uint8_t>(In[i] ^ Stream[i]);
}

}  // namespace Twofish::Core::Kernels
