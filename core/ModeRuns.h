// Runs of whole 16-byte blocks through one chaining mode, in place.
//
// Each run gives exactly the bytes of the block-by-block mode steps, and
// leaves in Chain what those steps would leave there. Data holds Blocks * 16
// bytes; Blocks may be zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/BlockCipher.h"

namespace Twofish::Core {

void EcbEncrypt(const KeyView& Key, std::uint8_t* Data, std::size_t Blocks);
void EcbDecrypt(const KeyView& Key, std::uint8_t* Data, std::size_t Blocks);
void CbcEncrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks);
void CbcDecrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks);
void CfbEncrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks);
void CfbDecrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks);
// OFB is its own inverse.
void OfbCrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks);

}  // namespace Twofish::Core
