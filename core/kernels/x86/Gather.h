// The gather kernels for independent blocks, written once over a vector ISA.
//
// Word i of Isa::Words blocks sits in one vector; the S-box lookups are
// gathers over the 4 KB table. Two groups run side by side so that one
// group's gathers are in flight while the other's complete.
//
// Included only by the file that is built with the ISA's flags, after it has
// defined the ISA's operations. Everything here has internal linkage, so no
// copy compiled with vector instructions can stand in for code of another file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/math/BlockCipher.h"
#include "core/kernels/x86/VectorRounds.h"

namespace Twofish::Core::Kernels {
namespace {

template <class Isa>
struct Gather {
  using V = typename Isa::V;
  static constexpr std::size_t GroupBlocks = Isa::Words;
  static constexpr std::size_t GroupBytes = 16 * GroupBlocks;

  // Entry b of S-box j is word 2b of the table at s + (j & 1) + 512 (j >> 1).
  static V G(const std::uint32_t* s, V x) {
    const auto b = Isa::Split(x);
    return Isa::Xor(Isa::Xor(Isa::Gather(s, b.b0), Isa::Gather(s + 1, b.b1)),
                  Isa::Xor(Isa::Gather(s + 512, b.b2), Isa::Gather(s + 513, b.b3)));
  }

  static V G8(const std::uint32_t* s, V x) {
    const auto b = Isa::Split(x);
    return Isa::Xor(Isa::Xor(Isa::Gather(s, b.b3), Isa::Gather(s + 1, b.b0)),
                  Isa::Xor(Isa::Gather(s + 512, b.b1), Isa::Gather(s + 513, b.b2)));
  }

  // g of words a and b of every group.
  template <std::size_t Groups>
  struct Gs {
    const std::uint32_t* SBox;
    void operator()(const VectorRounds<Isa, Groups>& s, int a, int b, V* t0, V* t1) const {
      for (std::size_t g = 0; g < Groups; ++g) {
        t0[g] = G(SBox, s.x[g][a]);
        t1[g] = G8(SBox, s.x[g][b]);
      }
    }
  };

  template <std::size_t Groups>
  static void Encrypt(const KeyView& k, const std::uint8_t* In, std::uint8_t* Out) {
    VectorRounds<Isa, Groups>::Encrypt(k, Gs<Groups>{k.SBox}, In, Out);
  }

  template <std::size_t Groups>
  static void Decrypt(const KeyView& k, const std::uint8_t* In, std::uint8_t* Out) {
    VectorRounds<Isa, Groups>::Decrypt(k, Gs<Groups>{k.SBox}, In, Out);
  }

  // Whole double groups, then one group, then Tail for the blocks left over.
  template <bool Encrypting>
  static void Run(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks, BlocksFn Tail) {
    for (; Blocks >= 2 * GroupBlocks; Blocks -= 2 * GroupBlocks, In += 2 * GroupBytes, Out += 2 * GroupBytes) {
      if constexpr (Encrypting) Encrypt<2>(Key, In, Out);
      else Decrypt<2>(Key, In, Out);
    }
    if (Blocks >= GroupBlocks) {
      if constexpr (Encrypting) Encrypt<1>(Key, In, Out);
      else Decrypt<1>(Key, In, Out);
      Blocks -= GroupBlocks, In += GroupBytes, Out += GroupBytes;
    }
    Tail(Key, In, Out, Blocks);
  }
};

}  // namespace
}  // namespace Twofish::Core::Kernels
