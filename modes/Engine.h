// The kernels one call of a mode runs on, read from the policy once at its
// start: the independent-block kernel for batches, the chained kernel's
// single-block functions for the blocks a mode must have one at a time.
#pragma once

#include <cstdint>

#include "core/BlockCipher.h"
#include "core/Paths.h"
#include "modes/Block.h"

namespace Twofish::Modes {

struct Engine {
  Core::BlocksFn Encrypt;
  Core::BlocksFn Decrypt;
  Core::BlockFn EncryptOne;
  Core::BlockFn DecryptOne;

  static Engine InForce() {
    const Core::Selection s = Core::Current();
    return {s.Independent->Encrypt, s.Independent->Decrypt, s.Chained->Encrypt, s.Chained->Decrypt};
  }
};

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

// One block through the single-block kernel.
inline Block EncryptOne(const Engine& E, const Core::KeyView& Key, const Block& In) {
  TQuadWord q = Detail::Words(In);
  E.EncryptOne(Key, q, q);
  return Detail::FromWords(q);
}
inline Block DecryptOne(const Engine& E, const Core::KeyView& Key, const Block& In) {
  TQuadWord q = Detail::Words(In);
  E.DecryptOne(Key, q, q);
  return Detail::FromWords(q);
}

}  // namespace Twofish::Modes
