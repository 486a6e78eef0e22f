// A 16-byte block as two 64-bit words in memory order, for the XORs of the
// modes' offsets, tweaks and sums: on any CPU the compiler makes one vector
// XOR of it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace Twofish::Modes {

// Left uninitialised unless asked for (Block{} is zero): the modes' batch
// buffers are filled before use.
struct Block {
  std::uint64_t w[2];

  static Block Load(const std::uint8_t* p) {
    Block b;
    std::memcpy(b.w, p, 16);
    return b;
  }
  void Store(std::uint8_t* p) const { std::memcpy(p, w, 16); }

  Block& operator^=(const Block& o) {
    w[0] ^= o.w[0];
    w[1] ^= o.w[1];
    return *this;
  }
  friend Block operator^(Block a, const Block& b) { return a ^= b; }
};

// The eight bytes at p as a number, first byte most significant or least.
inline std::uint64_t LoadBig64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return std::endian::native == std::endian::little ? __builtin_bswap64(v) : v;
}
inline std::uint64_t LoadLittle64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return std::endian::native == std::endian::little ? v : __builtin_bswap64(v);
}
inline void StoreBig64(std::uint8_t* p, std::uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}
inline void StoreLittle64(std::uint8_t* p, std::uint64_t v) {
  if constexpr (std::endian::native != std::endian::little) v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}

}  // namespace Twofish::Modes
