// The one-block-at-a-time independent-block kernel: the yardstick the others are held to.
#include <cstring>

#include "core/kernels/Kernels.h"
#include "core/math/Rounds.h"

namespace Twofish::Core::Kernels {
namespace {

// Runs the cipher over consecutive 16-byte blocks with no state passing between them: Load gathers
// four words, EncryptBlock or DecryptBlock transforms them, and Store writes them out in the same
// word order.
TQuadWord Load(const std::uint8_t* p) {
  TQuadWord q;
  for (int i = 0; i < 4; ++i) q.w[i] = Rounds::LoadWord(p + 4 * i);
  return q;
}

void Store(std::uint8_t* p, const TQuadWord& q) {
  for (int i = 0; i < 4; ++i) Rounds::StoreWord(p + 4 * i, q.w[i]);
}

}  // namespace

void ReferenceEncrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
  for (std::size_t i = 0; i < Blocks; ++i, In += 16, Out += 16) {
    TQuadWord q;
    // Load copies the whole block before Store writes, so Out may equal In.
    EncryptBlock(Key, Load(In), q);
    Store(Out, q);
  }
}

void ReferenceDecrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
  for (std::size_t i = 0; i < Blocks; ++i, In += 16, Out += 16) {
    TQuadWord q;
    DecryptBlock(Key, Load(In), q);
    Store(Out, q);
  }
}

}  // namespace Twofish::Core::Kernels
