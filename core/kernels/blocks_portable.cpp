// Independent blocks on any CPU: the rounds of several blocks interleaved, so
// that the table loads of one overlap the arithmetic of the others.
#include "core/kernels/Kernels.h"
#include "core/math/Rounds.h"

namespace Twofish::Core::Kernels {
namespace {

// Blocks per batch: more would not fit the sixteen general registers.
constexpr std::size_t Width = 2;

}  // namespace

void PortableEncrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
  for (; Blocks >= Width; Blocks -= Width, In += 16 * Width, Out += 16 * Width)
    Rounds::EncryptBlocks<Width>(Key, In, Out);
  for (; Blocks > 0; --Blocks, In += 16, Out += 16) Rounds::EncryptBlocks<1>(Key, In, Out);
}

void PortableDecrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
  for (; Blocks >= Width; Blocks -= Width, In += 16 * Width, Out += 16 * Width)
    Rounds::DecryptBlocks<Width>(Key, In, Out);
  for (; Blocks > 0; --Blocks, In += 16, Out += 16) Rounds::DecryptBlocks<1>(Key, In, Out);
}

}  // namespace Twofish::Core::Kernels
