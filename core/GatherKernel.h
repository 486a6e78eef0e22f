// The gather kernels for independent blocks, written once over a vector ISA.
//
// Word i of Isa::Lanes blocks sits in one vector; the S-box lookups are
// gathers over the 4 KB table. Two groups run side by side so that one
// group's gathers are in flight while the other's complete.
//
// Included only by the file that is built with the ISA's flags, after it has
// defined the ISA's operations. Everything here has internal linkage, so no
// copy compiled with vector instructions can stand in for code of another file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "BlockCipher.h"

namespace Twofish::Core::Kernels {
namespace {

template <class Isa>
struct Gather {
  using V = typename Isa::V;
  static constexpr std::size_t Lanes = Isa::Lanes;
  static constexpr std::size_t GroupBytes = 16 * Lanes;

  // Entry b of S-box j is word 2b of the table at s + (j & 1) + 512 (j >> 1).
  static V G(const std::uint32_t* s, V x) {
    const auto b = Isa::Split(x);
    return Isa::X(Isa::X(Isa::Look(s, b.b0), Isa::Look(s + 1, b.b1)),
                  Isa::X(Isa::Look(s + 512, b.b2), Isa::Look(s + 513, b.b3)));
  }

  static V G8(const std::uint32_t* s, V x) {
    const auto b = Isa::Split(x);
    return Isa::X(Isa::X(Isa::Look(s, b.b3), Isa::Look(s + 1, b.b0)),
                  Isa::X(Isa::Look(s + 512, b.b1), Isa::Look(s + 513, b.b2)));
  }

  template <std::size_t Groups>
  struct State {
    V x[Groups][4];

    void Load(const std::uint8_t* In) {
      for (std::size_t g = 0; g < Groups; ++g) {
        V* v = x[g];
        for (std::size_t i = 0; i < 4; ++i) v[i] = Isa::Load(In + GroupBytes * g + GroupBytes / 4 * i);
        Isa::Transpose(v[0], v[1], v[2], v[3]);
      }
    }

    // Words p, q, r, t of each group go out as words 0 to 3 of its blocks.
    void Store(std::uint8_t* Out, int p, int q, int r, int t) {
      for (std::size_t g = 0; g < Groups; ++g) {
        V a = x[g][p], b = x[g][q], c = x[g][r], d = x[g][t];
        Isa::Transpose(a, b, c, d);
        const V w[4] = {a, b, c, d};
        for (std::size_t i = 0; i < 4; ++i) Isa::Store(Out + GroupBytes * g + GroupBytes / 4 * i, w[i]);
      }
    }

    void Whiten(const std::uint32_t* K, int p, int q, int r, int t) {
      const int at[4] = {p, q, r, t};
      for (std::size_t g = 0; g < Groups; ++g)
        for (int i = 0; i < 4; ++i) x[g][at[i]] = Isa::X(x[g][at[i]], Isa::Splat(K[i]));
    }

    void EncRound(const KeyView& k, int r, int a, int b, int c, int d) {
      const V k0 = Isa::Splat(k.SubKeys[2 * r + 8]);
      const V k1 = Isa::Splat(k.SubKeys[2 * r + 9]);
      for (std::size_t g = 0; g < Groups; ++g) {
        V* v = x[g];
        const V t0 = G(k.SBox, v[a]);
        const V t1 = G8(k.SBox, v[b]);
        v[d] = Isa::X(Isa::Rol1(v[d]), Isa::Add(Isa::Add(t0, Isa::Add(t1, t1)), k1));
        v[c] = Isa::Ror1(Isa::X(v[c], Isa::Add(Isa::Add(t0, t1), k0)));
      }
    }

    void DecRound(const KeyView& k, int r, int a, int b, int c, int d) {
      const V k0 = Isa::Splat(k.SubKeys[2 * r + 8]);
      const V k1 = Isa::Splat(k.SubKeys[2 * r + 9]);
      for (std::size_t g = 0; g < Groups; ++g) {
        V* v = x[g];
        const V t0 = G(k.SBox, v[a]);
        const V t1 = G8(k.SBox, v[b]);
        v[c] = Isa::X(Isa::Rol1(v[c]), Isa::Add(Isa::Add(t0, t1), k0));
        v[d] = Isa::Ror1(Isa::X(v[d], Isa::Add(Isa::Add(t0, Isa::Add(t1, t1)), k1)));
      }
    }
  };

  template <std::size_t Groups>
  static void Encrypt(const KeyView& k, const std::uint8_t* In, std::uint8_t* Out) {
    State<Groups> s;
    s.Load(In);
    s.Whiten(k.SubKeys, 0, 1, 2, 3);
#pragma GCC unroll 8
    for (int r = 0; r < 16; r += 2) {
      s.EncRound(k, r, 0, 1, 2, 3);
      s.EncRound(k, r + 1, 2, 3, 0, 1);
    }
    s.Whiten(k.SubKeys + 4, 2, 3, 0, 1);
    s.Store(Out, 2, 3, 0, 1);
  }

  template <std::size_t Groups>
  static void Decrypt(const KeyView& k, const std::uint8_t* In, std::uint8_t* Out) {
    State<Groups> s;
    s.Load(In);
    s.Whiten(k.SubKeys + 4, 0, 1, 2, 3);
#pragma GCC unroll 8
    for (int r = 14; r >= 0; r -= 2) {
      s.DecRound(k, r + 1, 0, 1, 2, 3);
      s.DecRound(k, r, 2, 3, 0, 1);
    }
    s.Whiten(k.SubKeys, 2, 3, 0, 1);
    s.Store(Out, 2, 3, 0, 1);
  }

  // Whole double groups, then one group, then Tail for the blocks left over.
  using BlocksFn = void (*)(const KeyView&, const std::uint8_t*, std::uint8_t*, std::size_t);

  template <bool Encrypting>
  static void Run(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks, BlocksFn Tail) {
    for (; Blocks >= 2 * Lanes; Blocks -= 2 * Lanes, In += 2 * GroupBytes, Out += 2 * GroupBytes) {
      if constexpr (Encrypting) Encrypt<2>(Key, In, Out);
      else Decrypt<2>(Key, In, Out);
    }
    if (Blocks >= Lanes) {
      if constexpr (Encrypting) Encrypt<1>(Key, In, Out);
      else Decrypt<1>(Key, In, Out);
      Blocks -= Lanes, In += GroupBytes, Out += GroupBytes;
    }
    Tail(Key, In, Out, Blocks);
  }
};

}  // namespace
}  // namespace Twofish::Core::Kernels
