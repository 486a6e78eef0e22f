// The 16 rounds over groups of blocks held word by word in vectors, shared by
// the vector kernels, which differ only in how they compute g.
//
// A group is Isa::Words blocks: word i of all of them sits in one vector. The
// kernel's g computes, for words a and b of every group, t0 = g(a) and
// t1 = g(b rotated left by 8).
//
// Included only by files built with the ISA's flags, after the ISA's
// operations; internal linkage, like the kernels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/math/BlockCipher.h"

namespace Twofish::Core::Kernels {
namespace {

template <class Isa, std::size_t Groups>
struct VectorRounds {
  using V = typename Isa::V;
  static constexpr std::size_t GroupBytes = 16 * Isa::Words;
  static constexpr std::size_t Blocks = Groups * Isa::Words;

  V x[Groups][4];

  void Load(const std::uint8_t* In) {
    for (std::size_t g = 0; g < Groups; ++g) {
      V* v = x[g];
      for (std::size_t i = 0; i < 4; ++i) v[i] = Isa::Load(In + GroupBytes * g + GroupBytes / 4 * i);
      Isa::Transpose(v[0], v[1], v[2], v[3]);
    }
  }

  // Words p, q, r, s of each group go out as words 0 to 3 of its blocks.
  void Store(std::uint8_t* Out, int p, int q, int r, int s) {
    for (std::size_t g = 0; g < Groups; ++g) {
      V w[4] = {x[g][p], x[g][q], x[g][r], x[g][s]};
      Isa::Transpose(w[0], w[1], w[2], w[3]);
      for (std::size_t i = 0; i < 4; ++i) Isa::Store(Out + GroupBytes * g + GroupBytes / 4 * i, w[i]);
    }
  }

  // The words from the blocks as they lie in memory, four to a vector and
  // four vectors to a group, and back after Cipher: for kernels that do
  // more to the blocks than load and store them.
  void Take(const V (&b)[Groups][4]) {
    for (std::size_t g = 0; g < Groups; ++g) {
      V* v = x[g];
      for (std::size_t i = 0; i < 4; ++i) v[i] = b[g][i];
      Isa::Transpose(v[0], v[1], v[2], v[3]);
    }
  }

  void Give(V (&b)[Groups][4]) const {
    const int at[4] = {2, 3, 0, 1};
    for (std::size_t g = 0; g < Groups; ++g) {
      V* w = b[g];
      for (std::size_t i = 0; i < 4; ++i) w[i] = x[g][at[i]];
      Isa::Transpose(w[0], w[1], w[2], w[3]);
    }
  }

  void Whiten(const std::uint32_t* K, int p, int q, int r, int s) {
    const int at[4] = {p, q, r, s};
    for (std::size_t g = 0; g < Groups; ++g)
      for (int i = 0; i < 4; ++i) x[g][at[i]] = Isa::Xor(x[g][at[i]], Isa::Splat32(K[i]));
  }

  // Round r: F of words a and b mixed into c and d, as encryption mixes it
  // or as decryption takes it out.
  template <bool Encrypting, class GFn>
  void Round(const KeyView& key, const GFn& G, int r, int a, int b, int c, int d) {
    V t0[Groups], t1[Groups];
    G(*this, a, b, t0, t1);
    // f1 = t0 + 2 t1 + k1 = f0 + t1 + (k1 - k0): four adds a group rather
    // than five. The key words stay in vector registers.
    const V k0 = Isa::Splat32(key.SubKeys[2 * r + 8]);
    const V k1 = Isa::Sub32(Isa::Splat32(key.SubKeys[2 * r + 9]), k0);
    for (std::size_t g = 0; g < Groups; ++g) {
      V* v = x[g];
      const V f0 = Isa::Add32(Isa::Add32(t0[g], t1[g]), k0);
      const V f1 = Isa::Add32(f0, Isa::Add32(t1[g], k1));
      if constexpr (Encrypting) {
        v[d] = Isa::Xor(Isa::Rol1(v[d]), f1);
        v[c] = Isa::Ror1(Isa::Xor(v[c], f0));
      } else {
        v[c] = Isa::Xor(Isa::Rol1(v[c]), f0);
        v[d] = Isa::Ror1(Isa::Xor(v[d], f1));
      }
    }
  }

  // The whitening and the 16 rounds over the loaded words; the output words
  // are 2, 3, 0 and 1, as Store and Give take them. The loop keeps two
  // rounds a turn: the words then stay where they are, and the code stays
  // small.
  template <bool Encrypting, class GFn>
  void Cipher(const KeyView& key, const GFn& G) {
    if constexpr (Encrypting) {
      Whiten(key.SubKeys, 0, 1, 2, 3);
      for (int r = 0; r < 16; r += 2) {
        Round<true>(key, G, r, 0, 1, 2, 3);
        Round<true>(key, G, r + 1, 2, 3, 0, 1);
      }
      Whiten(key.SubKeys + 4, 2, 3, 0, 1);
    } else {
      Whiten(key.SubKeys + 4, 0, 1, 2, 3);
      for (int r = 14; r >= 0; r -= 2) {
        Round<false>(key, G, r + 1, 0, 1, 2, 3);
        Round<false>(key, G, r, 2, 3, 0, 1);
      }
      Whiten(key.SubKeys, 2, 3, 0, 1);
    }
  }

  // Blocks of In, encrypted or decrypted, to Out.
  template <bool Encrypting, class GFn>
  static void Run(const KeyView& key, const GFn& G, const std::uint8_t* In, std::uint8_t* Out) {
    VectorRounds s;
    s.Load(In);
    s.Cipher<Encrypting>(key, G);
    s.Store(Out, 2, 3, 0, 1);
  }

  template <class GFn>
  static void Encrypt(const KeyView& key, const GFn& G, const std::uint8_t* In, std::uint8_t* Out) {
    Run<true>(key, G, In, Out);
  }

  template <class GFn>
  static void Decrypt(const KeyView& key, const GFn& G, const std::uint8_t* In, std::uint8_t* Out) {
    Run<false>(key, G, In, Out);
  }
};

}  // namespace
}  // namespace Twofish::Core::Kernels
