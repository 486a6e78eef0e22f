// The q-permutations as their four 4-bit tables each, and the 16-entry
// tables that the byte-shuffle kernels look nibbles up in, all built at
// compile time.
//
// q splits a byte into nibbles a (high) and b (low) and runs two steps of
//   a' = t0[a ^ b]          b' = t1[F(a) ^ G(b)]
// with t2, t3 in the second; the result is 16 t3[..] + t2[..]. F and G are
// linear, so tables of F and G of a table's entries let one shuffle give
// both a value and what the next step needs of it, and a key byte XORed in
// after a q turns into two constants (MixA, MixB).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/math/Constants.h"
#include "core/math/Field.h"

namespace Twofish::Core::Nibble {
namespace {

// t0..t3 of q0, then of q1.
constexpr std::uint8_t T[2][4][16] = {
    {{0x8, 0x1, 0x7, 0xD, 0x6, 0xF, 0x3, 0x2, 0x0, 0xB, 0x5, 0x9, 0xE, 0xC, 0xA, 0x4},
     {0xE, 0xC, 0xB, 0x8, 0x1, 0x2, 0x3, 0x5, 0xF, 0x4, 0xA, 0x6, 0x7, 0x0, 0x9, 0xD},
     {0xB, 0xA, 0x5, 0xE, 0x6, 0xD, 0x9, 0x0, 0xC, 0x8, 0xF, 0x3, 0x2, 0x4, 0x7, 0x1},
     {0xD, 0x7, 0xF, 0x4, 0x1, 0x2, 0x6, 0xE, 0x9, 0xB, 0x3, 0x0, 0x8, 0x5, 0xC, 0xA}},
    {{0x2, 0x8, 0xB, 0xD, 0xF, 0x7, 0x6, 0xE, 0x3, 0x1, 0x9, 0x4, 0x0, 0xA, 0xC, 0x5},
     {0x1, 0xE, 0x2, 0xB, 0x4, 0xC, 0x3, 0x7, 0x6, 0xD, 0xA, 0x5, 0xF, 0x9, 0x0, 0x8},
     {0x4, 0xC, 0x7, 0x5, 0x1, 0x6, 0x9, 0xA, 0x0, 0xE, 0xD, 0x8, 0x2, 0xB, 0x3, 0xF},
     {0xB, 0x9, 0x5, 0x1, 0xC, 0x3, 0xD, 0xE, 0x6, 0x4, 0x7, 0xF, 0x2, 0x0, 0x8, 0xA}},
};

// a ^ 8a mod 16, and b rotated right by one bit in 4.
constexpr std::uint8_t F(std::uint8_t a) { return static_cast<std::uint8_t>((a ^ (a << 3)) & 15); }
constexpr std::uint8_t G(std::uint8_t b) { return static_cast<std::uint8_t>(((b >> 1) | (b << 3)) & 15); }

// One shuffle table: entry i for index i.
struct alignas(16) Row {
  std::uint8_t b[16];
};

// Both steps of one q: t0 and t1 for the first, and for the second t2 and t3
// with F of t3 and G of t2, which the next q's first step takes.
struct QRows {
  Row T0, T1;
  Row T2, T3, FT3, GT2;
};

// The last q of a byte path with the MDS product folded in: c times t2[i]
// and c times 16 t3[i], for each MDS factor c.
struct FinalRows {
  Row Lo[3], Hi[3];
};

struct Rows {
  Row F, G;
  QRows Q[2];
  FinalRows Final[2];
};

template <class Fn>
constexpr Row MakeRow(Fn f) {
  Row r{};
  for (int i = 0; i < 16; ++i) r.b[i] = f(static_cast<std::uint8_t>(i));
  return r;
}

constexpr Rows BuildRows() {
  Rows r{};
  r.F = MakeRow([](std::uint8_t i) { return F(i); });
  r.G = MakeRow([](std::uint8_t i) { return G(i); });
  for (int n = 0; n < 2; ++n) {
    const auto& t = T[n];
    QRows& q = r.Q[n];
    q.T0 = MakeRow([&](std::uint8_t i) { return t[0][i]; });
    q.T1 = MakeRow([&](std::uint8_t i) { return t[1][i]; });
    q.T2 = MakeRow([&](std::uint8_t i) { return t[2][i]; });
    q.T3 = MakeRow([&](std::uint8_t i) { return t[3][i]; });
    q.FT3 = MakeRow([&](std::uint8_t i) { return F(t[3][i]); });
    q.GT2 = MakeRow([&](std::uint8_t i) { return G(t[2][i]); });
    for (int c = 0; c < 3; ++c) {
      const auto f = static_cast<MdsFactor>(c);
      r.Final[n].Lo[c] = MakeRow([&](std::uint8_t i) { return Field::Times(f, t[2][i]); });
      r.Final[n].Hi[c] = MakeRow([&](std::uint8_t i) { return Field::Times(f, static_cast<std::uint8_t>(t[3][i] << 4)); });
    }
  }
  return r;
}

constexpr Rows Shuffles = BuildRows();

// A key byte k XORed into a q's output becomes, for the next q's first step,
// hi ^ lo XORed into a ^ b and F(hi) ^ G(lo) into F(a) ^ G(b).
constexpr std::uint8_t MixA(std::uint8_t k) { return static_cast<std::uint8_t>((k >> 4) ^ (k & 15)); }
constexpr std::uint8_t MixB(std::uint8_t k) {
  return static_cast<std::uint8_t>(F(static_cast<std::uint8_t>(k >> 4)) ^ G(static_cast<std::uint8_t>(k & 15)));
}

// The same value in all 16 entries.
constexpr Row Splat(std::uint8_t v) {
  Row r{};
  for (std::uint8_t& e : r.b) e = v;
  return r;
}

// In-lane byte orders that put byte j of four words in the j-th word, and,
// for words rotated left by 8 first, byte j - 1.
constexpr Row BytesApart(int Rotate) {
  Row r{};
  for (int j = 0; j < 4; ++j)
    for (int w = 0; w < 4; ++w) r.b[4 * j + w] = static_cast<std::uint8_t>(4 * w + (j + 4 - Rotate) % 4);
  return r;
}

constexpr Row Low4 = Splat(15);
constexpr Row Low3 = Splat(7);
constexpr Row Apart = BytesApart(0);
constexpr Row ApartRotated = BytesApart(1);

}  // namespace
}  // namespace Twofish::Core::Nibble
