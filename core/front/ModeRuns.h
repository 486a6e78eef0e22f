// Runs of whole 16-byte blocks through one chaining mode, in place, on the
// kernels the operation chose (With): an operation that runs the core
// several times takes its selection once and hands it to every run.
//
// Each run gives exactly the bytes of the block-by-block mode steps, and
// leaves in Chain what those steps would leave there. Data holds Blocks * 16
// bytes; Blocks may be zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/dispatch/Selection.h"
#include "core/math/BlockCipher.h"

namespace Twofish::Core {

void EcbEncrypt(const Selection& With, const KeyView& Key, std::uint8_t* Data, std::size_t Blocks);
void EcbDecrypt(const Selection& With, const KeyView& Key, std::uint8_t* Data, std::size_t Blocks);
void CbcEncrypt(const Selection& With, const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks);
void CbcDecrypt(const Selection& With, const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks);
void CfbEncrypt(const Selection& With, const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks);
void CfbDecrypt(const Selection& With, const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks);
// OFB is its own inverse.
void OfbCrypt(const Selection& With, const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks);

// One block through the chained kernel; In and Out may be
// the same block.
void EncryptOne(const Selection& With, const KeyView& Key, const TQuadWord& In, TQuadWord& Out);
void DecryptOne(const Selection& With, const KeyView& Key, const TQuadWord& In, TQuadWord& Out);

}  // namespace Twofish::Core
