// The rounds with the S-boxes looked up in the key's tables, on any CPU.
//
// Independent blocks: the rounds of several blocks interleaved, so that the
// table loads of one overlap the arithmetic of the others.
//
// The modes in which each block waits for the one before: CBC and CFB
// encryption, OFB. Their speed is the latency of one block, so the chain stays
// in registers, and the output whitening of one block and the input whitening
// of the next fold into one XOR on the path between them. Each run works on
// its own copy of the key view, which the stores to Data cannot change, so
// its pointers are not read again for every block.
#include "core/kernels/Kernels.h"
#include "core/math/Rounds.h"

namespace Twofish::Core::Kernels {
namespace {

// Independent blocks per batch: more would not fit the sixteen general
// registers.
constexpr std::size_t Width = 2;

using Rounds::LoadWord;
using Rounds::StoreWord;
using Rounds::Words;

// Word i of a block before its output whitening: the rounds leave the words
// in the order x2 x3 x0 x1.
[[gnu::always_inline]] inline std::uint32_t& Out(Words& x, int i) { return x[(i + 2) & 3]; }

// Word i of the chain, read into a register by itself: read as one vector,
// the words would reach the rounds through shuffles and a trip through the
// stack, on the path that every run starts with.
[[gnu::always_inline]] inline std::uint32_t ChainWord(const std::uint8_t* Chain, int i) {
  return Rounds::Fixed(LoadWord(Chain + 4 * i));
}

// J(i) = K(4 + i) ^ K(i): the output whitening of a block and the input
// whitening of the next in one.
struct Join {
  std::uint32_t w[4];
  explicit Join(const std::uint32_t* K) : w{K[4] ^ K[0], K[5] ^ K[1], K[6] ^ K[2], K[7] ^ K[3]} {}
};

// The chain as the input of the next rounds, whitened, and back: CFB and
// OFB carry it in that form from block to block.
[[gnu::always_inline]] inline void LoadInput(const std::uint8_t* Chain, const std::uint32_t* K, Words& x) {
  for (int i = 0; i < 4; ++i) x[i] = ChainWord(Chain, i) ^ K[i];
}

[[gnu::always_inline]] inline void StoreInput(std::uint8_t* Chain, const std::uint32_t* K, const Words& x) {
  for (int i = 0; i < 4; ++i) StoreWord(Chain + 4 * i, x[i] ^ K[i]);
}

}  // namespace

void TablesEncrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
  for (; Blocks >= Width; Blocks -= Width, In += 16 * Width, Out += 16 * Width)
    Rounds::EncryptBlocks<Width>(Key, In, Out);
  for (; Blocks > 0; --Blocks, In += 16, Out += 16) Rounds::EncryptBlocks<1>(Key, In, Out);
}

void TablesDecrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
  for (; Blocks >= Width; Blocks -= Width, In += 16 * Width, Out += 16 * Width)
    Rounds::DecryptBlocks<Width>(Key, In, Out);
  for (; Blocks > 0; --Blocks, In += 16, Out += 16) Rounds::DecryptBlocks<1>(Key, In, Out);
}

// C(i) = E(P(i) ^ C(i-1)). The next rounds' input is P ^ C ^ K0..3, that is
// P ^ J ^ (the state), and P ^ J does not wait for the chain.
void TablesCbcEncrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks) {
  if (Blocks == 0) return;
  const KeyView key = Key;
  const std::uint32_t* K = key.SubKeys;
  const Join j(K);
  Words x[1];
  for (int i = 0; i < 4; ++i) Out(x[0], i) = ChainWord(Chain, i) ^ K[4 + i];
  for (; Blocks > 0; --Blocks, Data += 16) {
    Words in;
    for (int i = 0; i < 4; ++i) in[i] = (LoadWord(Data + 4 * i) ^ j.w[i]) ^ Out(x[0], i);
    for (int i = 0; i < 4; ++i) x[0][i] = in[i];
    Rounds::EncryptRounds<1>(key, x);
    for (int i = 0; i < 4; ++i) StoreWord(Data + 4 * i, Out(x[0], i) ^ K[4 + i]);
  }
  for (int i = 0; i < 4; ++i) StoreWord(Chain + 4 * i, Out(x[0], i) ^ K[4 + i]);
}

// C(i) = P(i) ^ E(C(i-1)); the next rounds' input is C ^ K0..3, that is
// P ^ J ^ (the state).
void TablesCfbEncrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks) {
  if (Blocks == 0) return;
  const KeyView key = Key;
  const std::uint32_t* K = key.SubKeys;
  const Join j(K);
  Words x[1];
  LoadInput(Chain, K, x[0]);
  for (; Blocks > 0; --Blocks, Data += 16) {
    Rounds::EncryptRounds<1>(key, x);
    Words p;
    for (int i = 0; i < 4; ++i) p[i] = LoadWord(Data + 4 * i);
    for (int i = 0; i < 4; ++i) StoreWord(Data + 4 * i, p[i] ^ Out(x[0], i) ^ K[4 + i]);
    Words in;
    for (int i = 0; i < 4; ++i) in[i] = (p[i] ^ j.w[i]) ^ Out(x[0], i);
    for (int i = 0; i < 4; ++i) x[0][i] = in[i];
  }
  // The state now is the last ciphertext block, whitened as an input.
  StoreInput(Chain, K, x[0]);
}

// O(i) = E(O(i-1)); out = in ^ O(i). The next rounds' input is O ^ K0..3,
// that is J ^ (the state).
void TablesOfbCrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks) {
  if (Blocks == 0) return;
  const KeyView key = Key;
  const std::uint32_t* K = key.SubKeys;
  const Join j(K);
  Words x[1];
  LoadInput(Chain, K, x[0]);
  for (; Blocks > 0; --Blocks, Data += 16) {
    Rounds::EncryptRounds<1>(key, x);
    for (int i = 0; i < 4; ++i) StoreWord(Data + 4 * i, LoadWord(Data + 4 * i) ^ Out(x[0], i) ^ K[4 + i]);
    Words in;
    for (int i = 0; i < 4; ++i) in[i] = j.w[i] ^ Out(x[0], i);
    for (int i = 0; i < 4; ++i) x[0][i] = in[i];
  }
  StoreInput(Chain, K, x[0]);
}

}  // namespace Twofish::Core::Kernels
