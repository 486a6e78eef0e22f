// A 16-byte block as two 64-bit words in memory order, for the XORs of the
// modes' offsets, tweaks and sums: a vector of the compiler's (GCC and clang
// both have them), so that each XOR, load and store is one vector
// instruction wherever the CPU has 16-byte vectors, and two word
// instructions elsewhere.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace Twofish::Modes {

// Left uninitialised unless asked for (Block{} is zero): the modes' batch
// buffers are filled before use.
struct Block {
  using Words = std::uint64_t __attribute__((vector_size(16)));
  Words w;

  static Block Load(const std::uint8_t* p) {
    Block b;
    std::memcpy(&b.w, p, 16);
    return b;
  }
  void Store(std::uint8_t* p) const { std::memcpy(p, &w, 16); }

  Block& operator^=(const Block& o) {
    w ^= o.w;
    return *this;
  }
  friend Block operator^(Block a, const Block& b) { return a ^= b; }
  // The words where the mask is all ones, zeros elsewhere.
  Block operator&(std::uint64_t Mask) const { return {w & Mask}; }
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
