// The kernels the registry lists (core/dispatch/Registry.h): whole
// independent blocks, In to Out, each with the signature of BlocksFn, the
// table runs of the chained modes, and the key setup builders. Only the
// registry, the checks and the kernels themselves use these names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/math/BlockCipher.h"

namespace Twofish::Core::Kernels {

// One block at a time through EncryptBlock and DecryptBlock.
void ReferenceEncrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks);
void ReferenceDecrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks);

// One block at a time with no load address and no branch that depends on
// the key or the data: the S-boxes computed from the S-box key words instead
// of looked up. Every call needs a key view that carries its S-box key words
// and key size; a view without them is worked through the tables, as the
// other kernels that compute the S-boxes do. In and Out may be the same
// block.
void PortableCtEncryptBlock(const KeyView& Key, const TQuadWord& In, TQuadWord& Out);
void PortableCtDecryptBlock(const KeyView& Key, const TQuadWord& In, TQuadWord& Out);
// The same over whole independent blocks, In to Out (the same bytes or
// apart). The chained modes run them one block a call (OneBlockBatch.h).
void PortableCtEncrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks);
void PortableCtDecrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks);

// Interleaved scalar rounds through the tables; any CPU.
void TablesEncrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks);
void TablesDecrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks);

// Gathers from the tables: with AVX2, 8 blocks per vector (x86 with AVX2 only).
void GatherAvx2Encrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks);
void GatherAvx2Decrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks);

// AVX-512 gathers, 16 blocks per vector (x86 with AVX-512 F and BW only).
void GatherAvx512Encrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks);
void GatherAvx512Decrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks);

// AVX2 byte shuffles computing the S-boxes, 16 blocks at a time (x86 with
// AVX2 only); the time taken depends on neither key nor data.
void SlicedAvx2Encrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks);
void SlicedAvx2Decrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks);

// The same with AVX-512 (F and BW), 32 blocks at a time.
void SlicedAvx512Encrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks);
void SlicedAvx512Decrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks);

// The S-boxes as byte tables looked up by AVX-512 VBMI permutes, the MDS
// product by GFNI, 96 blocks at a time and any count from 1 (x86 with
// AVX-512 F, BW, VL, VBMI and GFNI only); the time taken depends on neither
// key nor data.
void PermuteAvx512GfniEncrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks);
void PermuteAvx512GfniDecrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks);
// CBC and CFB decryption in place with the same kernel, the chain added in
// registers on the way out; Chain is left as the mode leaves it.
void PermuteAvx512GfniCbcDecrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks);
void PermuteAvx512GfniCfbDecrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks);
// The chained modes in place and single blocks with the same S-box bytes and
// rounds, one block at a time, the S-box bytes unfolded once a call.
void PermuteAvx512GfniEncryptBlock(const KeyView& Key, const TQuadWord& In, TQuadWord& Out);
void PermuteAvx512GfniDecryptBlock(const KeyView& Key, const TQuadWord& In, TQuadWord& Out);
void PermuteAvx512GfniCbcEncrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks);
void PermuteAvx512GfniCfbEncrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks);
void PermuteAvx512GfniOfbCrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks);

// The chained modes through the tables, in place (ChainFn), the chain kept in
// registers.
void TablesCbcEncrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks);
void TablesCfbEncrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks);
void TablesOfbCrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks);

// Key setup: the subkeys and the S-boxes.
// Fills SBox, in the interleaved layout, with the S-boxes of the S-box key
// words L[0..Pairs-1] (Pairs = 2, 3 or 4), L[0] applied last as in h.
using SBoxFn = void (*)(int Pairs, const std::uint32_t* L, std::uint32_t* SBox);

// Fills SubKeys with K0..K39 from the even and odd key words Me and Mo
// (Pairs of each).
using SubKeysFn = void (*)(int Pairs, const std::uint32_t* Me, const std::uint32_t* Mo, std::uint32_t* SubKeys);

void KeysTablesSubKeys(int Pairs, const std::uint32_t* Me, const std::uint32_t* Mo, std::uint32_t* SubKeys);
void KeysTablesSBoxes(int Pairs, const std::uint32_t* L, std::uint32_t* SBox);
// x86 with AVX2 only.
void KeysShuffleAvx2SubKeys(int Pairs, const std::uint32_t* Me, const std::uint32_t* Mo, std::uint32_t* SubKeys);
void KeysShuffleAvx2SBoxes(int Pairs, const std::uint32_t* L, std::uint32_t* SBox);
// x86 with AVX-512 F and BW only.
void KeysShuffleAvx512SubKeys(int Pairs, const std::uint32_t* Me, const std::uint32_t* Mo, std::uint32_t* SubKeys);
void KeysShuffleAvx512SBoxes(int Pairs, const std::uint32_t* L, std::uint32_t* SBox);

}  // namespace Twofish::Core::Kernels
