// The chained modes and single blocks through a bulk kernel, one block per
// call. A vector kernel that computes the S-boxes pads the block into a batch
// of its own, which costs a whole batch but, where the kernel is fast, less
// than the one-block constant-time path; that path takes its chained modes
// from here too.
#pragma once

#include <bit>
#include <cstring>

#include "core/math/Block.h"
#include "core/math/BlockCipher.h"

namespace Twofish::Core {

template <BlocksFn Encrypt, BlocksFn Decrypt>
struct OneBlockBatch {
  // The words are the block's bytes in memory order on the CPUs these
  // kernels run on, so the kernel works on them where they lie: a copy on
  // the stack would keep the plaintext a decryption gives after the call.
  static void Through(BlocksFn Fn, const KeyView& Key, const TQuadWord& In, TQuadWord& Out) {
    static_assert(std::endian::native == std::endian::little);
    Fn(Key, reinterpret_cast<const std::uint8_t*>(In.w), reinterpret_cast<std::uint8_t*>(Out.w), 1);
  }
  static void EncryptOne(const KeyView& Key, const TQuadWord& In, TQuadWord& Out) { Through(Encrypt, Key, In, Out); }
  static void DecryptOne(const KeyView& Key, const TQuadWord& In, TQuadWord& Out) { Through(Decrypt, Key, In, Out); }

  // C(i) = E(P(i) ^ C(i-1)).
  static void Cbc(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks) {
    for (; Blocks > 0; --Blocks, Data += BlockBytes) {
      XorInto(Data, Chain, BlockBytes);
      Encrypt(Key, Data, Data, 1);
      std::memcpy(Chain, Data, BlockBytes);
    }
  }

  // C(i) = P(i) ^ E(C(i-1)).
  static void Cfb(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks) {
    for (; Blocks > 0; --Blocks, Data += BlockBytes) {
      Encrypt(Key, Chain, Chain, 1);
      XorInto(Chain, Data, BlockBytes);
      std::memcpy(Data, Chain, BlockBytes);
    }
  }

  // O(i) = E(O(i-1)); out = in ^ O(i).
  static void Ofb(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks) {
    for (; Blocks > 0; --Blocks, Data += BlockBytes) {
      Encrypt(Key, Chain, Chain, 1);
      XorInto(Data, Chain, BlockBytes);
    }
  }
};

}  // namespace Twofish::Core
