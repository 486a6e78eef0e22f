// The chaining modes over runs of whole blocks, one block cipher call per
// block, with the chain value kept in words between blocks.
#include "core/ModeRuns.h"

#include <bit>
#include <cstring>

namespace Twofish::Core {
namespace {

// Each run loads a 16-byte block as four little-endian words, passes it through EncryptBlock or
// DecryptBlock and stores the result over the input. The chained modes load Chain once, carry it
// in a local and write it back after the last block, so a long message may be split over several
// calls if they are made in order with the same Chain. With zero blocks Chain gets back the bytes
// it held.
constexpr std::uint32_t FromLittle(std::uint32_t w) {
  if constexpr (std::endian::native == std::endian::little) {
    return w;
  } else {
    // Bytes 01 02 03 04 read on a big-endian machine as 0x01020304 become 0x04030201, the value a
    // little-endian machine reads.
    return (w >> 24) | ((w >> 8) & 0xFF00) | ((w << 8) & 0xFF0000) | (w << 24);
  }
}

TQuadWord Load(const std::uint8_t* p) {
  TQuadWord q;
  std::memcpy(q.w, p, 16);
  for (std::uint32_t& w : q.w) w = FromLittle(w);
  return q;
}

// Swapping twice restores a word, so FromLittle also serves on the way out. q is a copy, which
// leaves the caller's chain words unswapped for the next block.
void Store(std::uint8_t* p, TQuadWord q) {
  for (std::uint32_t& w : q.w) w = FromLittle(w);
  std::memcpy(p, q.w, 16);
}

TQuadWord Xor(const TQuadWord& a, const TQuadWord& b) {
  return {{a.w[0] ^ b.w[0], a.w[1] ^ b.w[1], a.w[2] ^ b.w[2], a.w[3] ^ b.w[3]}};
}

TQuadWord Encrypt(const KeyView& Key, const TQuadWord& In) {
  TQuadWord Out;
  EncryptBlock(Key, In, Out);
  return Out;
}

TQuadWord Decrypt(const KeyView& Key, const TQuadWord& In) {
  TQuadWord Out;
  DecryptBlock(Key, In, Out);
  return Out;
}

}  // namespace

void EcbEncrypt(const KeyView& Key, std::uint8_t* Data, std::size_t Blocks) {
  for (std::size_t i = 0; i < Blocks; ++i, Data += 16) Store(Data, Encrypt(Key, Load(Data)));
}

void EcbDecrypt(const KeyView& Key, std::uint8_t* Data, std::size_t Blocks) {
  for (std::size_t i = 0; i < Blocks; ++i, Data += 16) Store(Data, Decrypt(Key, Load(Data)));
}

// C(i) = E(P(i) ^ C(i-1))
void CbcEncrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks) {
  TQuadWord c = Load(Chain);
  for (std::size_t i = 0; i < Blocks; ++i, Data += 16) {
    c = Encrypt(Key, Xor(Load(Data), c));
    Store(Data, c);
  }
  Store(Chain, c);
}

// P(i) = D(C(i)) ^ C(i-1)
void CbcDecrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks) {
  TQuadWord c = Load(Chain);
  for (std::size_t i = 0; i < Blocks; ++i, Data += 16) {
    // The ciphertext is kept before Store overwrites it in place, since it is the chain value for
    // the next block.
    const TQuadWord in = Load(Data);
    Store(Data, Xor(Decrypt(Key, in), c));
    c = in;
  }
  Store(Chain, c);
}

// C(i) = P(i) ^ E(C(i-1))
void CfbEncrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks) {
  TQuadWord c = Load(Chain);
  for (std::size_t i = 0; i < Blocks; ++i, Data += 16) {
    c = Xor(Load(Data), Encrypt(Key, c));
    Store(Data, c);
  }
  Store(Chain, c);
}

// P(i) = C(i) ^ E(C(i-1))
void CfbDecrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks) {
  TQuadWord c = Load(Chain);
  for (std::size_t i = 0; i < Blocks; ++i, Data += 16) {
    const TQuadWord in = Load(Data);
    // CFB decryption also runs the cipher forwards: it rebuilds the same E(C(i-1)) that encryption
    // mixed in.
    Store(Data, Xor(in, Encrypt(Key, c)));
    c = in;
  }
  Store(Chain, c);
}

// O(i) = E(O(i-1)); out = in ^ O(i)
void OfbCrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks) {
  TQuadWord o = Load(Chain);
  for (std::size_t i = 0; i < Blocks; ++i, Data += 16) {
    // The chain takes the cipher output before any data is mixed in, so the same call both
    // encrypts and decrypts.
    o = Encrypt(Key, o);
    Store(Data, Xor(Load(Data), o));
  }
  Store(Chain, o);
}

}  // namespace Twofish::Core
