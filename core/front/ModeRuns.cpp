// Every mode run through the kernels chosen. The modes whose blocks are
// independent take the bulk kernel; CBC and CFB decryption need the
// ciphertext after it is overwritten, so they work through a stack copy of a
// batch. CFB's copy becomes the keystream, which with the ciphertext gives
// the plaintext, so it is wiped before the run returns. The chained modes
// and single blocks take the chained kernel.
#include "core/front/ModeRuns.h"

#include <algorithm>
#include <cstring>

#include "core/math/Block.h"
#include <twofish/SecureZero.h>

namespace Twofish::Core {
namespace {

// Blocks per batch of the copying modes: a multiple of every kernel's width.
constexpr std::size_t Batch = 64;

}  // namespace

void EcbEncrypt(const Selection& With, const KeyView& Key, std::uint8_t* Data, std::size_t Blocks) {
  With.Independent->Encrypt(Key, Data, Data, Blocks);
}

void EcbDecrypt(const Selection& With, const KeyView& Key, std::uint8_t* Data, std::size_t Blocks) {
  With.Independent->Decrypt(Key, Data, Data, Blocks);
}

// P(i) = D(C(i)) ^ C(i-1): decrypt from a copy of the ciphertext straight
// into place, then XOR in the copy shifted by one block.
void CbcDecrypt(const Selection& With, const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks) {
  const IndependentKernel& kernel = *With.Independent;
  if (kernel.CbcDecrypt != nullptr) return kernel.CbcDecrypt(Key, Chain, Data, Blocks);
  const BlocksFn Decrypt = kernel.Decrypt;
  alignas(64) std::uint8_t saved[Batch * BlockBytes];
  while (Blocks > 0) {
    const std::size_t n = std::min(Blocks, Batch);
    std::memcpy(saved, Data, n * BlockBytes);
    Decrypt(Key, saved, Data, n);
    XorInto(Data, Chain, BlockBytes);
    XorInto(Data + BlockBytes, saved, (n - 1) * BlockBytes);
    std::memcpy(Chain, saved + (n - 1) * BlockBytes, BlockBytes);
    Data += n * BlockBytes;
    Blocks -= n;
  }
}

// P(i) = C(i) ^ E(C(i-1)): the cipher inputs are the chain value and the
// ciphertext up to the last block, which becomes the next chain value.
void CfbDecrypt(const Selection& With, const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks) {
  const IndependentKernel& kernel = *With.Independent;
  if (kernel.CfbDecrypt != nullptr) return kernel.CfbDecrypt(Key, Chain, Data, Blocks);
  const BlocksFn Encrypt = kernel.Encrypt;
  alignas(64) std::uint8_t stream[Batch * BlockBytes];
  const std::size_t used = std::min(Blocks, Batch) * BlockBytes;
  while (Blocks > 0) {
    const std::size_t n = std::min(Blocks, Batch);
    std::memcpy(stream, Chain, BlockBytes);
    std::memcpy(stream + BlockBytes, Data, (n - 1) * BlockBytes);
    std::memcpy(Chain, Data + (n - 1) * BlockBytes, BlockBytes);
    Encrypt(Key, stream, stream, n);
    XorInto(Data, stream, n * BlockBytes);
    Data += n * BlockBytes;
    Blocks -= n;
  }
  SecureZero(stream, used);
}

void CbcEncrypt(const Selection& With, const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks) {
  With.Chained->Cbc(Key, Chain, Data, Blocks);
}

void CfbEncrypt(const Selection& With, const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks) {
  With.Chained->Cfb(Key, Chain, Data, Blocks);
}

void OfbCrypt(const Selection& With, const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks) {
  With.Chained->Ofb(Key, Chain, Data, Blocks);
}

void EncryptOne(const Selection& With, const KeyView& Key, const TQuadWord& In, TQuadWord& Out) { With.Chained->Encrypt(Key, In, Out); }

void DecryptOne(const Selection& With, const KeyView& Key, const TQuadWord& In, TQuadWord& Out) { With.Chained->Decrypt(Key, In, Out); }

}  // namespace Twofish::Core
