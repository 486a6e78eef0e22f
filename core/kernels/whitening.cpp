// OCB's and XTS's work around the cipher on any CPU: two words a block, in
// the registers every CPU has. Nothing branches on the tweaks or the data.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/kernels/Kernels.h"

namespace Twofish::Core::Kernels {
namespace {

void StoreLittle(std::uint8_t* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i, v >>= 8) p[i] = static_cast<std::uint8_t>(v);
}

void Xor16(std::uint8_t* Out, const std::uint8_t* A, const std::uint8_t* B) {
  std::uint64_t a[2], b[2];
  std::memcpy(a, A, 16);
  std::memcpy(b, B, 16);
  a[0] ^= b[0];
  a[1] ^= b[1];
  std::memcpy(Out, a, 16);
}

}  // namespace

void WhiteningTweaks(std::uint64_t Low, std::uint64_t High, std::uint8_t* Out, std::size_t N) {
  for (std::size_t j = 0; j < N; ++j, Out += 16) {
    StoreLittle(Out, Low);
    StoreLittle(Out + 8, High);
    const std::uint64_t reduce = (0 - (High >> 63)) & 0x87;
    High = High << 1 | Low >> 63;
    Low = Low << 1 ^ reduce;
  }
}

void WhiteningAdd(std::uint8_t* Out, const std::uint8_t* In, const std::uint8_t* Values, std::size_t Bytes) {
  std::size_t i = 0;
  for (; i + 16 <= Bytes; i += 16) Xor16(Out + i, In + i, Values + i);
  for (; i < Bytes; ++i) Out[i] = static_cast<std::uint8_t>(In[i] ^ Values[i]);
}

void WhiteningSum(const std::uint8_t* Data, std::size_t N, std::uint8_t Sum[16]) {
  for (std::size_t j = 0; j < N; ++j) Xor16(Sum, Sum, Data + 16 * j);
}

}  // namespace Twofish::Core::Kernels
