// The subkeys and S-boxes by in-register byte shuffles, for any vector width:
// each q-permutation computed from its four 4-bit boxes, the MDS column from
// 4-bit multiplication tables, no table lookups in memory, and the 4 KB of
// S-boxes written in whole-vector stores.
//
// Only the files that compile it for one instruction set include this, after
// defining the vector operations Isa (core/kernels/x86); everything here has internal linkage,
// so no copy built with one instruction set can stand in for another.
#pragma once

#include <cstdint>

#include <twofish/SecureZero.h>
#include "core/kernels/NibbleTables.h"
#include "core/math/Constants.h"
#include "core/math/Field.h"

namespace Twofish::Core::Kernels {
namespace {

// q0 and q1 as the published 4-bit boxes t0..t3 of their construction, and
// the two 4-bit maps between the boxes: a ^ (8a mod 16), and b rotated right
// by one within 4 bits.
constexpr const auto& TBox = Nibble::T;
constexpr const Nibble::Row& MixTable = Nibble::Shuffles.F;
constexpr const Nibble::Row& RorTable = Nibble::Shuffles.G;

// c times the low and the high nibble of a byte; the product of the byte is
// their XOR.
constexpr Nibble::Row MulLow(MdsFactor c) {
  return Nibble::MakeRow([c](std::uint8_t i) { return Field::Times(c, i); });
}

constexpr Nibble::Row MulHigh(MdsFactor c) {
  return Nibble::MakeRow([c](std::uint8_t i) { return Field::Times(c, static_cast<std::uint8_t>(i << 4)); });
}

constexpr Nibble::Row Mul5BLow = MulLow(Mds5B), Mul5BHigh = MulHigh(Mds5B);
constexpr Nibble::Row MulEFLow = MulLow(MdsEF), MulEFHigh = MulHigh(MdsEF);

// The x held by byte e of a source vector of Lanes 16-byte lanes, before its
// base is added. The in-lane unpacks that widen bytes to words and pair the
// S-boxes move entries about; this order makes them land in x order:
// e = 16L + 4m + 2h + c holds x = 4 Lanes m + 2 Lanes h + 2L + c.
template <int Lanes>
struct Order {
  std::uint8_t x[16 * Lanes];
};

template <int Lanes>
constexpr Order<Lanes> SourceOrder() {
  Order<Lanes> o{};
  for (int e = 0; e < 16 * Lanes; ++e) {
    const int L = e >> 4, m = (e >> 2) & 3, h = (e >> 1) & 1, c = e & 1;
    o.x[e] = static_cast<std::uint8_t>(4 * Lanes * m + 2 * Lanes * h + 2 * L + c);
  }
  return o;
}

// Byte e of the subkey source vector lands, through Path, at word
// w = 4 Lanes m + 4L + k of its four vectors stored one after another. It
// holds 2w; from word 32 on (in vectors of 64 bytes) 2(w - 32) + 1 instead.
template <int Lanes>
constexpr int WordOf(int e) {
  return 4 * Lanes * ((e >> 2) & 3) + 4 * (e >> 4) + (e & 3);
}

template <int Lanes>
constexpr Order<Lanes> PairOrder() {
  Order<Lanes> o{};
  for (int e = 0; e < 16 * Lanes; ++e) {
    const int w = WordOf<Lanes>(e);
    o.x[e] = static_cast<std::uint8_t>(w < 32 ? 2 * w : 2 * (w - 32) + 1);
  }
  return o;
}

// All ones in the bytes that land at word 32 or later.
template <int Lanes>
constexpr Order<Lanes> SecondHalf() {
  Order<Lanes> o{};
  for (int e = 0; e < 16 * Lanes; ++e) o.x[e] = WordOf<Lanes>(e) >= 32 ? 0xFF : 0;
  return o;
}

constexpr std::uint32_t Rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

template <class Isa>
struct Shuffler {
  using V = typename Isa::V;
  static constexpr int Lanes = Isa::Lanes;

  V low4 = Isa::Splat8(15);
  V mix = Isa::Row(MixTable.b);
  V ror = Isa::Row(RorTable.b);
  V t[2][4] = {{Isa::Row(TBox[0][0]), Isa::Row(TBox[0][1]), Isa::Row(TBox[0][2]), Isa::Row(TBox[0][3])},
               {Isa::Row(TBox[1][0]), Isa::Row(TBox[1][1]), Isa::Row(TBox[1][2]), Isa::Row(TBox[1][3])}};
  V mulLow[2] = {Isa::Row(Mul5BLow.b), Isa::Row(MulEFLow.b)};
  V mulHigh[2] = {Isa::Row(Mul5BHigh.b), Isa::Row(MulEFHigh.b)};

  V High(V x) const { return Isa::And(Isa::Shr4(x), low4); }
  V Low(V x) const { return Isa::And(x, low4); }

  // q (0 or 1) of every byte.
  V Q(int q, V x) const {
    const V* b = t[q];
    const V a0 = High(x);
    const V b0 = Low(x);
    const V a2 = Isa::Shuffle(b[0], Isa::Xor(a0, b0));
    const V b2 = Isa::Shuffle(b[1], Isa::Xor(Isa::Shuffle(mix, a0), Isa::Shuffle(ror, b0)));
    const V a4 = Isa::Shuffle(b[2], Isa::Xor(a2, b2));
    const V b4 = Isa::Shuffle(b[3], Isa::Xor(Isa::Shuffle(mix, a2), Isa::Shuffle(ror, b2)));
    return Isa::Or(Isa::Shl4(b4), a4);
  }

  // S-box j for the values of x in x, as four vectors of words: d[m] holds,
  // in lane L, the entries of bytes 16L + 4m to 16L + 4m + 3.
  // Key(i, j) is the vector of key bytes that follows stage 3 - i of path j.
  template <class KeyBytes>
  void Path(int Pairs, const KeyBytes& Key, int j, V x, V (&d)[4]) const {
    for (int s = 4 - Pairs; s < 4; ++s) x = Isa::Xor(Q(PathQ[j][s], x), Key(3 - s, j));
    const V w = Q(FinalQ[j], x);
    const V lo = Low(w), hi = High(w);
    const V p[3] = {w, Isa::Xor(Isa::Shuffle(mulLow[0], lo), Isa::Shuffle(mulHigh[0], hi)),
                    Isa::Xor(Isa::Shuffle(mulLow[1], lo), Isa::Shuffle(mulHigh[1], hi))};
    const MdsFactor* col = MdsColumn[j];
    const V b01lo = Isa::Unpack8Lo(p[col[0]], p[col[1]]);
    const V b01hi = Isa::Unpack8Hi(p[col[0]], p[col[1]]);
    const V b23lo = Isa::Unpack8Lo(p[col[2]], p[col[3]]);
    const V b23hi = Isa::Unpack8Hi(p[col[2]], p[col[3]]);
    d[0] = Isa::Unpack16Lo(b01lo, b23lo);
    d[1] = Isa::Unpack16Hi(b01lo, b23lo);
    d[2] = Isa::Unpack16Lo(b01hi, b23hi);
    d[3] = Isa::Unpack16Hi(b01hi, b23hi);
  }

  // Key bytes of one list L, the same in every byte of the vector.
  static auto Splat(const std::uint32_t* L) {
    return [L](int i, int j) { return Isa::Splat8(L[i] >> (8 * j)); };
  }

  // h of the words whose four bytes all equal the byte of x, for every byte
  // of x, in the order of Path: the XOR of the four byte paths.
  template <class KeyBytes>
  void H(int Pairs, const KeyBytes& Key, V x, V (&h)[4]) const {
    Path(Pairs, Key, 0, x, h);
    for (int j = 1; j < 4; ++j) {
      V d[4];
      Path(Pairs, Key, j, x, d);
      for (int m = 0; m < 4; ++m) h[m] = Isa::Xor(h[m], d[m]);
    }
  }

  // A = h(2i rho, Me) and B = h((2i + 1) rho, Mo) for all 20 pairs, then the
  // pseudo-Hadamard transform of each pair in words. A vector of 64 bytes
  // takes the A words in its first 32 places and the B words in the others;
  // narrower ones take them one after the other.
  void SubKeys(int Pairs, const std::uint32_t* Me, const std::uint32_t* Mo, std::uint32_t* K) const {
    static constexpr Order<Lanes> order = PairOrder<Lanes>();
    const V x = Isa::Load(order.x);
    alignas(64) std::uint32_t a[32], b[32];
    V h[4];
    if constexpr (Lanes >= 4) {
      static constexpr Order<Lanes> half = SecondHalf<Lanes>();
      const V second = Isa::Load(half.x);
      const auto both = [&](int i, int j) {
        return Isa::Or(Isa::AndNot(second, Isa::Splat8(Me[i] >> (8 * j))), Isa::And(second, Isa::Splat8(Mo[i] >> (8 * j))));
      };
      alignas(64) std::uint32_t w[16 * Lanes];
      H(Pairs, both, x, h);
      for (int m = 0; m < 4; ++m) Isa::Store(w + 4 * Lanes * m, h[m]);
      for (int i = 0; i < 32; ++i) a[i] = w[i], b[i] = w[32 + i];
      SecureZero(w, sizeof w);
    } else {
      H(Pairs, Splat(Me), x, h);
      for (int m = 0; m < 4; ++m) Isa::Store(a + 4 * Lanes * m, h[m]);
      H(Pairs, Splat(Mo), Isa::Add8(x, Isa::Splat8(1)), h);
      for (int m = 0; m < 4; ++m) Isa::Store(b + 4 * Lanes * m, h[m]);
    }
    for (int i = 0; i < 20; ++i) {
      const std::uint32_t A = a[i];
      const std::uint32_t B = Rotl(b[i], 8);
      K[2 * i] = A + B;
      K[2 * i + 1] = Rotl(A + 2 * B, 9);
    }
    SecureZero(a, sizeof a);
    SecureZero(b, sizeof b);
  }

  // All four S-boxes, S0 with S1 and S2 with S3, whose entries of one x sit
  // side by side in the interleaved layout.
  void SBoxes(int Pairs, const std::uint32_t* L, std::uint32_t* SBox) const {
    static constexpr Order<Lanes> order = SourceOrder<Lanes>();
    const V x0 = Isa::Load(order.x);
    for (int j = 0; j < 4; j += 2) {
      std::uint32_t* out = SBox + (j >> 1) * 512;
      for (int base = 0; base < 256; base += 16 * Lanes) {
        const V x = Isa::Add8(x0, Isa::Splat8(static_cast<std::uint32_t>(base)));
        V a[4], b[4];
        Path(Pairs, Splat(L), j, x, a);
        Path(Pairs, Splat(L), j + 1, x, b);
        for (int m = 0; m < 4; ++m) {
          Isa::Store(out + 2 * (base + 4 * Lanes * m), Isa::Unpack32Lo(a[m], b[m]));
          Isa::Store(out + 2 * (base + 4 * Lanes * m + 2 * Lanes), Isa::Unpack32Hi(a[m], b[m]));
        }
      }
    }
  }
};

}  // namespace
}  // namespace Twofish::Core::Kernels
