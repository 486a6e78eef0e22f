// The four chaining modes as one step on FBlock, the single-block operations
// and the CBC-MAC.
#include <bit>
#include <cstring>

#include <twofish/Twofish.h>
#include "component/Valid.h"
#include "core/front/ModeRuns.h"
#include "platform/io/Hex.h"
#include <twofish/SecureZero.h>

namespace Twofish {
namespace {

// Byte 0 is the least significant byte of word 0. On a little-endian CPU
// that is the words' own layout, copied whole: built byte by byte, the block
// goes through a temporary on the stack, where a decrypted one would stay.
TQuadWord ToWords(const TBlock& b) {
  TQuadWord q;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(q.w, b.data(), sizeof q.w);
  } else {
    for (int i = 0; i < 4; ++i)
      q.w[i] = std::uint32_t{b[4 * i]} | std::uint32_t{b[4 * i + 1]} << 8 | std::uint32_t{b[4 * i + 2]} << 16 |
               std::uint32_t{b[4 * i + 3]} << 24;
  }
  return q;
}

void FromWords(const TQuadWord& q, TBlock& b) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(b.data(), q.w, sizeof q.w);
  } else {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) b[4 * i + j] = static_cast<std::uint8_t>(q.w[i] >> (8 * j));
  }
}

void XorInto(TBlock& Dst, const TBlock& Src) {
  for (std::size_t i = 0; i < Dst.size(); ++i) Dst[i] ^= Src[i];
}

}  // namespace

// The words go to the core through memory; the plaintext side of them is
// wiped once FBlock holds the result.
void TTwofish::EncBlock() {
  TQuadWord in = ToWords(FBlock);
  TQuadWord out;
  Twofish_Core_Block_Encrypt(in, out);
  FromWords(out, FBlock);
  SecureZero(&in, sizeof in);
}

void TTwofish::DecBlock() {
  TQuadWord in = ToWords(FBlock);
  TQuadWord out;
  Twofish_Core_Block_Decrypt(in, out);
  FromWords(out, FBlock);
  SecureZero(&out, sizeof out);
}

// The common core of CFB and OFB: FHold keeps the incoming block, FChain
// becomes the encryption of itself (the keystream block), and FBlock the
// incoming block XOR that keystream.
void TTwofish::ApplyKeystream() {
  FHold = FBlock;
  FBlock = FChain;
  EncBlock();
  FChain = FBlock;
  FBlock = FHold;
  XorInto(FBlock, FChain);
}

// A step cannot fail, and a mode outside the four has no step: it leaves
// sixteen zero bytes in FBlock and the chain as it was, so the incoming block
// never comes out as if it were the result. The data operations refuse such
// a mode in CheckKeys before they run a step.
void TTwofish::EncryptBlockMode() {
  if (!IsValid(FCipherMode)) {
    FBlock.fill(0);
    return;
  }
  switch (FCipherMode) {
    case TCipherMode::ECB:
      EncBlock();
      break;
    case TCipherMode::CBC:
      XorInto(FBlock, FChain);
      EncBlock();
      FChain = FBlock;
      break;
    case TCipherMode::CFB:
      ApplyKeystream();
      FChain = FBlock;
      break;
    case TCipherMode::OFB:
      ApplyKeystream();
      break;
  }
}

void TTwofish::DecryptBlockMode() {
  if (!IsValid(FCipherMode)) {
    FBlock.fill(0);
    return;
  }
  switch (FCipherMode) {
    case TCipherMode::ECB:
      DecBlock();
      break;
    case TCipherMode::CBC:
      FHold = FBlock;
      DecBlock();
      XorInto(FBlock, FChain);
      FChain = FHold;
      break;
    case TCipherMode::CFB:
      ApplyKeystream();
      FChain = FHold;
      break;
    case TCipherMode::OFB:
      EncryptBlockMode();
      break;
  }
}

// The core's runs give the bytes and the chain of one step per block; the
// step's other traces, the last incoming block in FHold (where the step keeps
// one) and the last outgoing block in FBlock, are set here to match.
void TTwofish::RunBlocks(const Core::Selection& With, std::uint8_t* Data, std::size_t Count, bool Encrypt) {
  if (Count < 16) return;
  // As in the steps: a mode without one gives zeros, never the input.
  if (!IsValid(FCipherMode)) {
    std::memset(Data, 0, Count / 16 * 16);
    FBlock.fill(0);
    return;
  }
  const std::size_t blocks = Count / 16;
  std::uint8_t* last = Data + (blocks - 1) * 16;
  const Core::KeyView key = Core::KeyView::Of(FKey);
  std::uint8_t* chain = FChain.data();
  const bool holdsInput = FCipherMode != TCipherMode::ECB && !(FCipherMode == TCipherMode::CBC && Encrypt);
  if (holdsInput) std::memcpy(FHold.data(), last, 16);
  switch (FCipherMode) {
    case TCipherMode::ECB:
      Encrypt ? Core::EcbEncrypt(With, key, Data, blocks) : Core::EcbDecrypt(With, key, Data, blocks);
      break;
    case TCipherMode::CBC:
      Encrypt ? Core::CbcEncrypt(With, key, chain, Data, blocks) : Core::CbcDecrypt(With, key, chain, Data, blocks);
      break;
    case TCipherMode::CFB:
      Encrypt ? Core::CfbEncrypt(With, key, chain, Data, blocks) : Core::CfbDecrypt(With, key, chain, Data, blocks);
      break;
    case TCipherMode::OFB:
      Core::OfbCrypt(With, key, chain, Data, blocks);
      break;
  }
  std::memcpy(FBlock.data(), last, 16);
}

void TTwofish::EncryptBlock(const TBlock& InBlock, TBlock& OutBlock) {
  CheckKeys();
  FBlock = InBlock;
  EncryptBlockMode();
  OutBlock = FBlock;
}

void TTwofish::DecryptBlock(const TBlock& InBlock, TBlock& OutBlock) {
  CheckKeys();
  FBlock = InBlock;
  DecryptBlockMode();
  OutBlock = FBlock;
}

// The mode is checked before the key here, and after it in CBCMACString.
void TTwofish::CBCMACBlock(TBlock& MacBlock) {
  MacBlock.fill(0);
  if (FCipherMode != TCipherMode::CBC) throw EKeyError("Twofish: Mode must be CBC for CBCMAC");
  CheckKeys();
  MacBlock = FChain;
}

void TTwofish::CBCMACString(std::string& MacText) {
  CheckKeys();
  TBlock mac;
  CBCMACBlock(mac);
  MacText.clear();
  for (std::uint8_t b : mac) MacText += Platform::IntToHex(b, 2);
}

}  // namespace Twofish
