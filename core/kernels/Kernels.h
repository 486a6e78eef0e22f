// The kernels the registry lists (core/dispatch/Registry.h): whole
// independent blocks, In to Out, each with the signature of BlocksFn, the
// table runs of the chained modes, the key setup builders, and the GHASH and
// counter kernels of the modes. Only the
// registry, the checks and the kernels themselves use these names.
#pragma once

#include <cstddef>
#include <cstdint>

#include <twofish/HashKey.h>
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

// GHASH, GCM's hash: Y = (Y ^ X) * H over the blocks X of Data, from the
// powers of H in a HashKey, with nothing looked up by the hash key or the
// data. On any CPU, integer multiplies on operands whose bits are spread
// apart, so no carry reaches a bit that counts.
void GhashAbsorb(const HashKey& Key, std::uint8_t Y[16], const std::uint8_t* Data, std::size_t Blocks);
// x86 with PCLMULQDQ and SSSE3 only: eight blocks per reduction.
void GhashPclmulAbsorb(const HashKey& Key, std::uint8_t Y[16], const std::uint8_t* Data, std::size_t Blocks);
// x86 with AVX-512 F, BW and VL and VPCLMULQDQ only: 32 blocks per
// reduction, four in each register.
void GhashAvx512ClmulAbsorb(const HashKey& Key, std::uint8_t Y[16], const std::uint8_t* Data, std::size_t Blocks);

// Counter mode's work around the cipher: N counter blocks into Out from the
// block (High, Low), read as a 128-bit big-endian number, all 128 bits
// counting up or only the low 32 (the rest kept); and Out = In ^ Stream over
// Bytes bytes, Out being In or apart from it. Neither branches on the counter
// or the data.
void CounterBlocks(std::uint64_t High, std::uint64_t Low, bool Low32, std::uint8_t* Out, std::size_t N);
void CounterAdd(std::uint8_t* Out, const std::uint8_t* In, const std::uint8_t* Stream, std::size_t Bytes);
// x86 with AVX-512 F and BW only: four blocks to a register, 64 bytes a step.
void CounterAvx512Blocks(std::uint64_t High, std::uint64_t Low, bool Low32, std::uint8_t* Out, std::size_t N);
void CounterAvx512Add(std::uint8_t* Out, const std::uint8_t* In, const std::uint8_t* Stream, std::size_t Bytes);

// OCB's and XTS's work around the cipher: N XTS tweaks into Out, the first
// (Low, High) as a 128-bit little-endian number, each the one before times x
// in GF(2^128) modulo x^128 + x^7 + x^2 + x + 1; Out = In ^ Values over
// Bytes bytes, Out being In or apart from it (the whitening of blocks with
// offsets or tweaks); and Sum ^= each of the N blocks at Data (OCB's
// checksum and hash). None branches on, or looks anything up by, the tweaks
// or the data.
void WhiteningTweaks(std::uint64_t Low, std::uint64_t High, std::uint8_t* Out, std::size_t N);
void WhiteningAdd(std::uint8_t* Out, const std::uint8_t* In, const std::uint8_t* Values, std::size_t Bytes);
void WhiteningSum(const std::uint8_t* Data, std::size_t N, std::uint8_t Sum[16]);
// x86 with AVX-512 F, BW and VL only: eight tweaks a step in two chains of
// registers, 64 bytes a step.
void WhiteningAvx512Tweaks(std::uint64_t Low, std::uint64_t High, std::uint8_t* Out, std::size_t N);
void WhiteningAvx512Add(std::uint8_t* Out, const std::uint8_t* In, const std::uint8_t* Values, std::size_t Bytes);
void WhiteningAvx512Sum(const std::uint8_t* Data, std::size_t N, std::uint8_t Sum[16]);

}  // namespace Twofish::Core::Kernels
