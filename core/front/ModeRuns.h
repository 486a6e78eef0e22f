// Runs of whole 16-byte blocks through one chaining mode, in place, each on
// the kernels in force when it starts.
//
// Each run gives exactly the bytes of the block-by-block mode steps, and
// leaves in Chain what those steps would leave there. Data holds Blocks * 16
// bytes; Blocks may be zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/math/BlockCipher.h"

namespace Twofish::Core {

void EcbEncrypt(const KeyView& Key, std::uint8_t* Data, std::size_t Blocks);
void EcbDecrypt(const KeyView& Key, std::uint8_t* Data, std::size_t Blocks);
void CbcEncrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks);
void CbcDecrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks);
void CfbEncrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks);
void CfbDecrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks);
// OFB is its own inverse.
void OfbCrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks);

// One block through the kernel in force for chained work; In and Out may be
// the same block.
void EncryptOne(const KeyView& Key, const TQuadWord& In, TQuadWord& Out);
void DecryptOne(const KeyView& Key, const TQuadWord& In, TQuadWord& Out);

}  // namespace Twofish::Core
