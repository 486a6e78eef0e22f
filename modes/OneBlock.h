// The blocks a mode must have one at a time (OCB's nonce block and tag, XTS's
// tweak and stolen blocks) through the single-block kernel of a kernel set.
#pragma once

#include <cstdint>

#include "core/math/BlockCipher.h"
#include "modes/Block.h"
#include "modes/CoreKernels.h"
#include <twofish/QuadWord.h>

namespace Twofish::Modes {

namespace Detail {
inline TQuadWord Words(const Block& b) {
  std::uint8_t bytes[16];
  b.Store(bytes);
  TQuadWord q;
  for (int i = 0; i < 4; ++i)
    q.w[i] = std::uint32_t{bytes[4 * i]} | std::uint32_t{bytes[4 * i + 1]} << 8 |
             std::uint32_t{bytes[4 * i + 2]} << 16 | std::uint32_t{bytes[4 * i + 3]} << 24;
  return q;
}
inline Block FromWords(const TQuadWord& q) {
  std::uint8_t bytes[16];
  for (int i = 0; i < 16; ++i) bytes[i] = static_cast<std::uint8_t>(q.w[i / 4] >> (8 * (i % 4)));
  return Block::Load(bytes);
}
}  // namespace Detail

inline Block EncryptOne(const TKernelSet& Kernels, const Core::KeyView& Key, const Block& In) {
  TQuadWord q = Detail::Words(In);
  Kernels.Chained->Encrypt(Key, q, q);
  return Detail::FromWords(q);
}

inline Block DecryptOne(const TKernelSet& Kernels, const Core::KeyView& Key, const Block& In) {
  TQuadWord q = Detail::Words(In);
  Kernels.Chained->Decrypt(Key, q, q);
  return Detail::FromWords(q);
}

}  // namespace Twofish::Modes
