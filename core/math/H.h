// The h function over the fixed tables, for any CPU: the key schedule's own
// h and the table subkey builder share it.
#pragma once

#include <cstdint>

#include "core/math/Tables.h"

namespace Twofish::Core {

// Byte j's contribution to h(X, L) when byte j of X is y, for K key word
// pairs. K is a template argument so the stages unroll without tests.
template <int K>
inline std::uint32_t HByte(int j, std::uint8_t y, const std::uint32_t* L) {
  if constexpr (K == 4) y = StageQ(j, 0)[y] ^ Byte(L[3], j);
  if constexpr (K >= 3) y = StageQ(j, 1)[y] ^ Byte(L[2], j);
  y = StageQ(j, 2)[y] ^ Byte(L[1], j);
  y = StageQ(j, 3)[y] ^ Byte(L[0], j);
  return MDSTable[j][y];
}

template <int K>
inline std::uint32_t HWith(std::uint32_t X, const std::uint32_t* L) {
  return HByte<K>(0, Byte(X, 0), L) ^ HByte<K>(1, Byte(X, 1), L) ^ HByte<K>(2, Byte(X, 2), L) ^
         HByte<K>(3, Byte(X, 3), L);
}

}  // namespace Twofish::Core
