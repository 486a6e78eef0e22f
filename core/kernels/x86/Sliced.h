// The byte-shuffle kernels for independent blocks, written once over a
// vector ISA.
//
// The S-boxes are computed rather than looked up. Every byte runs through the
// q steps of its path of h as two nibbles, each 4-bit table of a q being one
// in-lane byte shuffle; the key bytes between the q's become constants XORed
// in, and the MDS product folds into the tables of the last q. No address
// depends on the key or the data, so neither does the time taken.
//
// A shuffle applies one table to a whole 128-bit lane, so the bytes are
// sliced apart first: after an in-lane byte shuffle and the four-by-four word
// transpose, vector p holds byte p (the byte taking path p) of every word
// that goes into g. The outputs come back the same way.
//
// A batch is two groups of Isa::Words blocks, word i of a group in one
// vector: words a and b of both groups make the four vectors that g slices.
//
// Included only by the file built with the ISA's flags, after it has defined
// the ISA's operations. Everything here has internal linkage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/math/BlockCipher.h"
#include "core/kernels/NibbleTables.h"
#include "core/kernels/x86/VectorRounds.h"
#include <twofish/SecureZero.h>

namespace Twofish::Core::Kernels {
namespace {

template <class Isa>
struct Sliced {
  using V = typename Isa::V;
  static constexpr std::size_t BatchBlocks = VectorRounds<Isa, 2>::Blocks;

  // What the key bytes between the q's of each path turn into: [path][q]
  // [0] XORed into a ^ b, [1] into F(a) ^ G(b) of the next q.
  struct KeyMix {
    Nibble::Row Mix[4][4][2];

    KeyMix(const std::uint32_t* SBoxKeys, int Pairs) {
      for (int p = 0; p < 4; ++p)
        for (int s = 0; s < Pairs; ++s) {
          const auto k = static_cast<std::uint8_t>(SBoxKeys[Pairs - 1 - s] >> (8 * p));
          Mix[p][s][0] = Nibble::Splat(Nibble::MixA(k));
          Mix[p][s][1] = Nibble::Splat(Nibble::MixB(k));
        }
    }
    ~KeyMix() { SecureZero(Mix, sizeof Mix); }
    KeyMix(const KeyMix&) = delete;
    KeyMix& operator=(const KeyMix&) = delete;
  };

  static V Row(const Nibble::Row& r) { return Isa::Row(r.b); }
  static V Look(const Nibble::Row& r, V i) { return Isa::Shuffle(Row(r), i); }

  // From a q's first step to its second: a2 = t0[a], b2 = t1[b], then
  // a3 = a2 ^ b2 and b3 = F(a2) ^ G(b2) = a2 ^ 8 a3 mod 16 ^ b2 >> 1. Shuffles
  // are the scarce resource, so this b3 is shifted out rather than looked up:
  // the 16-bit shift brings the next byte's low bit into bit 7, which the mask
  // clears, and bits 4 to 6 of an index do not count.
  static void Middle(const Nibble::QRows& q, V a, V b, V& a3, V& b3) {
    const V a2 = Look(q.T0, a);
    const V b2 = Look(q.T1, b);
    a3 = Isa::Xor(a2, b2);
    b3 = Isa::Xor(Isa::AndXor(Isa::Shr1(b2), Row(Nibble::Low3), a2), Isa::Shl3(a3));
  }

  // Path P's q number I (0-3, as the 256-bit key counts them) and the key
  // byte after it: a and b go from this q's first step to the next q's.
  template <int P, int I>
  static void Step(const Nibble::Row (&Mix)[2], V& a, V& b) {
    const Nibble::QRows& q = Nibble::Shuffles.Q[PathQ[P][I]];
    V a3, b3;
    Middle(q, a, b, a3, b3);
    a = Isa::Xor3(Look(q.T3, b3), Look(q.T2, a3), Row(Mix[0]));
    b = Isa::Xor3(Look(q.FT3, b3), Look(q.GT2, a3), Row(Mix[1]));
  }

  // The last q of path P, times its MDS column, into the output bytes z.
  template <int P>
  static void Last(V a, V b, V (&z)[4]) {
    const Nibble::QRows& q = Nibble::Shuffles.Q[FinalQ[P]];
    const Nibble::FinalRows& f = Nibble::Shuffles.Final[FinalQ[P]];
    V a3, b3;
    Middle(q, a, b, a3, b3);
    V lo[3], hi[3];
    for (int c = 0; c < 3; ++c) lo[c] = Look(f.Lo[c], a3), hi[c] = Look(f.Hi[c], b3);
    for (int j = 0; j < 4; ++j) {
      const int c = MdsColumn[P][j];
      z[j] = P == 0 ? Isa::Xor(lo[c], hi[c]) : Isa::Xor3(z[j], lo[c], hi[c]);
    }
  }

  // Bytes x, all on path P, through h into z.
  template <int Pairs, int P>
  static void Path(const KeyMix& k, V x, V (&z)[4]) {
    const V m = Row(Nibble::Low4);
    const V lo = Isa::And(x, m);
    const V hi = Isa::And(Isa::Shr4(x), m);
    V a = Isa::Xor(hi, lo);
    V b = Isa::Xor(Look(Nibble::Shuffles.F, hi), Look(Nibble::Shuffles.G, lo));
    [&]<int... S>(std::integer_sequence<int, S...>) {
      (Step<P, 4 - Pairs + S>(k.Mix[P][S], a, b), ...);
    }(std::make_integer_sequence<int, Pairs>{});
    Last<P>(a, b, z);
  }

  // g of words wa (two groups) and g of words wb rotated left by 8, as
  // t[0], t[1] and t[2], t[3].
  template <int Pairs>
  static void G(const KeyMix& k, V wa0, V wa1, V wb0, V wb1, V (&t)[4]) {
    const V apart = Row(Nibble::Apart);
    const V rotated = Row(Nibble::ApartRotated);
    V x0 = Isa::Shuffle(wa0, apart), x1 = Isa::Shuffle(wa1, apart);
    V x2 = Isa::Shuffle(wb0, rotated), x3 = Isa::Shuffle(wb1, rotated);
    Isa::Transpose(x0, x1, x2, x3);
    V z[4];
    Path<Pairs, 0>(k, x0, z);
    Path<Pairs, 1>(k, x1, z);
    Path<Pairs, 2>(k, x2, z);
    Path<Pairs, 3>(k, x3, z);
    Isa::Transpose(z[0], z[1], z[2], z[3]);
    for (int i = 0; i < 4; ++i) t[i] = Isa::Shuffle(z[i], apart);
  }

  // g of words a and b of both groups.
  template <int Pairs>
  struct Gs {
    const KeyMix& Key;
    void operator()(const VectorRounds<Isa, 2>& s, int a, int b, V* t0, V* t1) const {
      V t[4];
      G<Pairs>(Key, s.x[0][a], s.x[1][a], s.x[0][b], s.x[1][b], t);
      t0[0] = t[0], t0[1] = t[1], t1[0] = t[2], t1[1] = t[3];
    }
  };

  template <bool Encrypting, int Pairs>
  static void Batch(const KeyView& Key, const KeyMix& k, const std::uint8_t* In, std::uint8_t* Out) {
    if constexpr (Encrypting) VectorRounds<Isa, 2>::Encrypt(Key, Gs<Pairs>{k}, In, Out);
    else VectorRounds<Isa, 2>::Decrypt(Key, Gs<Pairs>{k}, In, Out);
  }

  // Whole batches, then the blocks left over as one more batch padded with
  // zeros: a short batch costs as much as a whole one, and no block is looked
  // up in the key's tables. The copy holds text, so it is wiped.
  template <bool Encrypting, int Pairs>
  static void Batches(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
    const KeyMix k(Key.SBoxKeys, Pairs);
    for (; Blocks >= BatchBlocks; Blocks -= BatchBlocks, In += 16 * BatchBlocks, Out += 16 * BatchBlocks)
      Batch<Encrypting, Pairs>(Key, k, In, Out);
    if (Blocks == 0) return;
    alignas(64) std::uint8_t last[16 * BatchBlocks] = {};
    std::memcpy(last, In, 16 * Blocks);
    Batch<Encrypting, Pairs>(Key, k, last, last);
    std::memcpy(Out, last, 16 * Blocks);
    SecureZero(last, sizeof last);
  }

  // Every block computed. A view of the tables only (KeyView::TablesOnly)
  // has nothing to compute the S-boxes from, so it goes through Tables, as
  // does one whose key size the schedule never makes.
  template <bool Encrypting>
  static void Run(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks,
                  BlocksFn Tables) {
    if (Key.SBoxKeys != nullptr) {
      switch (Key.KeyBits) {
        case 128: return Batches<Encrypting, 2>(Key, In, Out, Blocks);
        case 192: return Batches<Encrypting, 3>(Key, In, Out, Blocks);
        case 256: return Batches<Encrypting, 4>(Key, In, Out, Blocks);
        default: break;
      }
    }
    Tables(Key, In, Out, Blocks);
  }
};

}  // namespace
}  // namespace Twofish::Core::Kernels
