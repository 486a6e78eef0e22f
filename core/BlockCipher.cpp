// 16-round encryption and decryption, two rounds per pass so the words never
// swap places.
#include "core/BlockCipher.h"

#include <bit>
#include <cstddef>

#include "core/Rotate.h"

namespace Twofish::Core {
namespace {

// S0..S3 of byte b, from the interleaved S-box layout.
inline std::uint32_t S0(const std::uint32_t* s, std::size_t b) { return s[2 * b]; }
inline std::uint32_t S1(const std::uint32_t* s, std::size_t b) { return s[2 * b + 1]; }
inline std::uint32_t S2(const std::uint32_t* s, std::size_t b) { return s[512 + 2 * b]; }
inline std::uint32_t S3(const std::uint32_t* s, std::size_t b) { return s[513 + 2 * b]; }

// Byte j of x, at the shift BLU[j]. A constant shift compiles to one byte
// move, and a size_t index lets the S-box offset fold into the address.
inline std::size_t B(std::uint32_t x, int j) { return Byte(x, j); }

// g of the key, and g of the word rotated left by 8 without rotating it.
inline std::uint32_t G(const std::uint32_t* s, std::uint32_t x) {
  return S0(s, B(x, 0)) ^ S1(s, B(x, 1)) ^ S2(s, B(x, 2)) ^ S3(s, B(x, 3));
}

inline std::uint32_t G8(const std::uint32_t* s, std::uint32_t x) {
  return S0(s, B(x, 3)) ^ S1(s, B(x, 0)) ^ S2(s, B(x, 1)) ^ S3(s, B(x, 2));
}

// Round r of encryption: F of (a, b) mixed into (c, d).
inline void EncRound(const KeyView& k, int r, std::uint32_t a, std::uint32_t b, std::uint32_t& c,
                     std::uint32_t& d) {
  const std::uint32_t t0 = G(k.SBox, a);
  const std::uint32_t t1 = G8(k.SBox, b);
  d = std::rotl(d, 1);
  c ^= t0 + t1 + k.SubKeys[2 * r + 8];
  d ^= t0 + 2 * t1 + k.SubKeys[2 * r + 9];
  c = std::rotr(c, 1);
}

// Undoes EncRound for the same r and (a, b).
inline void DecRound(const KeyView& k, int r, std::uint32_t a, std::uint32_t b, std::uint32_t& c,
                     std::uint32_t& d) {
  const std::uint32_t t0 = G(k.SBox, a);
  const std::uint32_t t1 = G8(k.SBox, b);
  c = std::rotl(c, 1);
  c ^= t0 + t1 + k.SubKeys[2 * r + 8];
  d ^= t0 + 2 * t1 + k.SubKeys[2 * r + 9];
  d = std::rotr(d, 1);
}

}  // namespace

void EncryptBlock(const KeyView& Key, const TQuadWord& In, TQuadWord& Out) {
  const std::uint32_t* K = Key.SubKeys;
  std::uint32_t x0 = In.w[0] ^ K[0];
  std::uint32_t x1 = In.w[1] ^ K[1];
  std::uint32_t x2 = In.w[2] ^ K[2];
  std::uint32_t x3 = In.w[3] ^ K[3];
#pragma GCC unroll 8
  for (int r = 0; r < 16; r += 2) {
    EncRound(Key, r, x0, x1, x2, x3);
    EncRound(Key, r + 1, x2, x3, x0, x1);
  }
  Out.w[0] = x2 ^ K[4];
  Out.w[1] = x3 ^ K[5];
  Out.w[2] = x0 ^ K[6];
  Out.w[3] = x1 ^ K[7];
}

void DecryptBlock(const KeyView& Key, const TQuadWord& In, TQuadWord& Out) {
  const std::uint32_t* K = Key.SubKeys;
  std::uint32_t x2 = In.w[0] ^ K[4];
  std::uint32_t x3 = In.w[1] ^ K[5];
  std::uint32_t x0 = In.w[2] ^ K[6];
  std::uint32_t x1 = In.w[3] ^ K[7];
#pragma GCC unroll 8
  for (int r = 14; r >= 0; r -= 2) {
    DecRound(Key, r + 1, x2, x3, x0, x1);
    DecRound(Key, r, x0, x1, x2, x3);
  }
  Out.w[0] = x0 ^ K[0];
  Out.w[1] = x1 ^ K[1];
  Out.w[2] = x2 ^ K[2];
  Out.w[3] = x3 ^ K[3];
}

}  // namespace Twofish::Core
