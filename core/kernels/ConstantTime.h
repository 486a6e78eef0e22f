// One block at a time with no load address and no branch that depends on the
// key or the data: the S-boxes are computed from the S-box key words instead
// of looked up. Slower than the tables, and the same bytes.
//
// Every call needs a key view that carries its S-box key words and key size;
// a view without them is worked through the tables, as the other kernels that
// compute the S-boxes do.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/math/BlockCipher.h"

namespace Twofish::Core::ConstantTime {

// In and Out may be the same block.
void EncryptBlock(const KeyView& Key, const TQuadWord& In, TQuadWord& Out);
void DecryptBlock(const KeyView& Key, const TQuadWord& In, TQuadWord& Out);

// Whole independent blocks, In to Out (the same bytes or apart), in the shape
// of a bulk kernel. The chained modes run them one block a call
// (OneBlockBatch.h).
void EncryptBlocks(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks);
void DecryptBlocks(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks);

}  // namespace Twofish::Core::ConstantTime
