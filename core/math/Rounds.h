// The scalar rounds, over N blocks at once, kept inline so that every caller
// (one block, interleaved blocks, chained modes) gets them in registers.
//
// With N > 1 the rounds of the N blocks are interleaved: one block waits on
// its table loads while the others compute, which a single block, bound by
// the latency of each round, cannot do.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/math/BlockCipher.h"

namespace Twofish::Core::Rounds {

// Four words of one block, word 0 first.
using Words = std::uint32_t[4];

// S0..S3 of byte b in the interleaved layout. A size_t index lets the table
// offset and the scale fold into one address.
[[gnu::always_inline]] inline std::uint32_t S0(const std::uint32_t* s, std::size_t b) { return s[2 * b]; }
[[gnu::always_inline]] inline std::uint32_t S1(const std::uint32_t* s, std::size_t b) { return s[2 * b + 1]; }
[[gnu::always_inline]] inline std::uint32_t S2(const std::uint32_t* s, std::size_t b) { return s[512 + 2 * b]; }
[[gnu::always_inline]] inline std::uint32_t S3(const std::uint32_t* s, std::size_t b) { return s[513 + 2 * b]; }

// A byte as the index it is. Clang would fold the scale of the address into
// the extraction (shift, then mask with 0x7F8, or a byte move and an add),
// two dependent steps where a byte move, which costs no time, and a scaled
// address take one; an opaque index keeps the scale in the address. G++
// does not fold it and schedules the rounds worse around an opaque index,
// so it does without.
[[gnu::always_inline]] inline std::size_t Index(std::size_t b) {
#if defined(__clang__)
  asm("" : "+r"(b));
#endif
  return b;
}

// Bytes of a word as table indices. The byte casts, rather than masks, keep
// g++ from rewriting 512 + 2b as 2(b + 256) and adding 256 on the way.
[[gnu::always_inline]] inline std::size_t B0(std::uint32_t x) { return Index(static_cast<std::uint8_t>(x)); }
[[gnu::always_inline]] inline std::size_t B1(std::uint32_t x) { return Index(static_cast<std::uint8_t>(x >> 8)); }
[[gnu::always_inline]] inline std::size_t B2(std::uint32_t x) { return Index(static_cast<std::uint8_t>(x >> 16)); }
[[gnu::always_inline]] inline std::size_t B3(std::uint32_t x) { return Index(x >> 24); }

// g, and g of the word rotated left by 8, without rotating it. Bytes 0 and 3
// take one instruction to extract, bytes 1 and 2 two, so the lookups of
// bytes 0 and 3 are combined first and the later ones join them.
[[gnu::always_inline]] inline std::uint32_t G(const std::uint32_t* s, std::uint32_t x) {
  return (S0(s, B0(x)) ^ S3(s, B3(x)) ^ S1(s, B1(x))) ^ S2(s, B2(x));
}

[[gnu::always_inline]] inline std::uint32_t G8(const std::uint32_t* s, std::uint32_t x) {
  return (S1(s, B0(x)) ^ S0(s, B3(x)) ^ S3(s, B2(x))) ^ S2(s, B1(x));
}

// One-bit rotations. For a count of 1 compilers pick the short encoding,
// which many Intel cores split into two micro-ops; the same rotation as 31
// places the other way has one.
[[gnu::always_inline]] inline std::uint32_t Rol1(std::uint32_t x) {
#if defined(__x86_64__) || defined(__i386__)
  asm("rorl $31, %0" : "+r"(x));
  return x;
#else
  return std::rotl(x, 1);
#endif
}

[[gnu::always_inline]] inline std::uint32_t Ror1(std::uint32_t x) {
#if defined(__x86_64__) || defined(__i386__)
  asm("roll $31, %0" : "+r"(x));
  return x;
#else
  return std::rotr(x, 1);
#endif
}

// A value the compiler must take as it is, in a register: it can neither
// reassociate the sum that produced it with the one that uses it, nor merge
// the load that produced it with its neighbours into one vector load.
[[gnu::always_inline]] inline std::uint32_t Fixed(std::uint32_t x) {
#if defined(__GNUC__)
  asm("" : "+r"(x));
#endif
  return x;
}

// Encryption round r: F of (a, b) mixed into (c, d), for each of the N blocks.
// The rotation of d and the subkey loads do not wait on the table loads.
// A lone block waits on every round, and t1, whose loads come second, is
// its last input: with the subkeys added to t0 first, one add is left after
// t1 on each path instead of two on the path to c.
template <std::size_t N>
[[gnu::always_inline]] inline void EncRound(KeyView k, int r, Words* x, int a, int b, int c, int d) {
  const std::uint32_t k0 = k.SubKeys[2 * r + 8];
  const std::uint32_t k1 = k.SubKeys[2 * r + 9];
  for (std::size_t n = 0; n < N; ++n) {
    const std::uint32_t t0 = G(k.SBox, x[n][a]);
    const std::uint32_t t1 = G8(k.SBox, x[n][b]);
    if constexpr (N == 1) {
      x[n][d] = Rol1(x[n][d]) ^ (Fixed(t0 + k1) + 2 * t1);
      x[n][c] = Ror1(x[n][c] ^ (Fixed(t0 + k0) + t1));
    } else {
      x[n][d] = Rol1(x[n][d]) ^ (t0 + 2 * t1 + k1);
      x[n][c] = Ror1(x[n][c] ^ (t0 + t1 + k0));
    }
  }
}

template <std::size_t N>
[[gnu::always_inline]] inline void DecRound(KeyView k, int r, Words* x, int a, int b, int c, int d) {
  const std::uint32_t k0 = k.SubKeys[2 * r + 8];
  const std::uint32_t k1 = k.SubKeys[2 * r + 9];
  for (std::size_t n = 0; n < N; ++n) {
    const std::uint32_t t0 = G(k.SBox, x[n][a]);
    const std::uint32_t t1 = G8(k.SBox, x[n][b]);
    x[n][c] = Rol1(x[n][c]) ^ (t0 + t1 + k0);
    x[n][d] = Ror1(x[n][d] ^ (t0 + 2 * t1 + k1));
  }
}

// Whitened words in, 16 rounds; the output whitening is the caller's, since
// the chained modes fold it into their feedback. The key view goes by value
// here and above: its two pointers then stay in registers, where through a
// reference every store to the data could have changed them.
template <std::size_t N>
[[gnu::always_inline]] inline void EncryptRounds(KeyView k, Words* x) {
#pragma GCC unroll 8
  for (int r = 0; r < 16; r += 2) {
    EncRound<N>(k, r, x, 0, 1, 2, 3);
    EncRound<N>(k, r + 1, x, 2, 3, 0, 1);
  }
}

template <std::size_t N>
[[gnu::always_inline]] inline void DecryptRounds(KeyView k, Words* x) {
#pragma GCC unroll 8
  for (int r = 14; r >= 0; r -= 2) {
    DecRound<N>(k, r + 1, x, 2, 3, 0, 1);
    DecRound<N>(k, r, x, 0, 1, 2, 3);
  }
}

constexpr std::uint32_t Swap(std::uint32_t w) {
  return (w >> 24) | ((w >> 8) & 0xFF00) | ((w << 8) & 0xFF0000) | (w << 24);
}

// Words of a block in memory, in the cipher's little-endian order.
[[gnu::always_inline]] inline std::uint32_t LoadWord(const std::uint8_t* p) {
  std::uint32_t w;
  std::memcpy(&w, p, 4);
  if constexpr (std::endian::native == std::endian::big) w = Swap(w);
  return w;
}

[[gnu::always_inline]] inline void StoreWord(std::uint8_t* p, std::uint32_t w) {
  if constexpr (std::endian::native == std::endian::big) w = Swap(w);
  std::memcpy(p, &w, 4);
}

// N whole blocks from In to Out (which may be the same bytes).
template <std::size_t N>
[[gnu::always_inline]] inline void EncryptBlocks(KeyView k, const std::uint8_t* In, std::uint8_t* Out) {
  const std::uint32_t* K = k.SubKeys;
  Words x[N];
  for (std::size_t n = 0; n < N; ++n)
    for (int i = 0; i < 4; ++i) x[n][i] = LoadWord(In + 16 * n + 4 * i) ^ K[i];
  EncryptRounds<N>(k, x);
  for (std::size_t n = 0; n < N; ++n) {
    StoreWord(Out + 16 * n, x[n][2] ^ K[4]);
    StoreWord(Out + 16 * n + 4, x[n][3] ^ K[5]);
    StoreWord(Out + 16 * n + 8, x[n][0] ^ K[6]);
    StoreWord(Out + 16 * n + 12, x[n][1] ^ K[7]);
  }
}

template <std::size_t N>
[[gnu::always_inline]] inline void DecryptBlocks(KeyView k, const std::uint8_t* In, std::uint8_t* Out) {
  const std::uint32_t* K = k.SubKeys;
  Words x[N];
  for (std::size_t n = 0; n < N; ++n) {
    x[n][2] = LoadWord(In + 16 * n) ^ K[4];
    x[n][3] = LoadWord(In + 16 * n + 4) ^ K[5];
    x[n][0] = LoadWord(In + 16 * n + 8) ^ K[6];
    x[n][1] = LoadWord(In + 16 * n + 12) ^ K[7];
  }
  DecryptRounds<N>(k, x);
  for (std::size_t n = 0; n < N; ++n)
    for (int i = 0; i < 4; ++i) StoreWord(Out + 16 * n + 4 * i, x[n][i] ^ K[i]);
}

}  // namespace Twofish::Core::Rounds
