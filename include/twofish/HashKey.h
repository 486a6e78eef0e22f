// What GCM makes of its hash key H at key setup: its first 32 powers, so that
// a kernel can fold many blocks into the hash per reduction and a short
// message needs no multiplication to start. One type for the mode, its
// kernels and whatever tests them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Twofish::Core {

constexpr std::size_t HashPowers = 32;

// Powers[i] is H^(32 - i) (H itself last), each a field element as the
// 128-bit number whose most significant bit is the coefficient of x^0 (the
// block read big-endian), low 64 bits first.
struct HashKey {
  alignas(64) std::uint64_t Powers[HashPowers][2];
};

}  // namespace Twofish::Core
