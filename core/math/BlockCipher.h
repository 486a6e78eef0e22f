// One 16-round block encryption or decryption over a precomputed key state.
#pragma once

#include <cstddef>
#include <cstdint>

#include <twofish/KeyState.h>
#include <twofish/QuadWord.h>

namespace Twofish::Core {

// What block work reads of a key state: K0..K39 and the interleaved S-boxes
// (see Key). Kernels that compute the S-boxes rather than look them up also
// read the S-box key words and the key size they were made for. A view says
// which it carries: Of gives all of it, TablesOnly the tables alone, for
// which every kernel looks the S-boxes up. Files built with instruction-set
// flags read the fields only: a member function called there would be
// defined there with inline linkage.
struct KeyView {
  const std::uint32_t* SubKeys;
  const std::uint32_t* SBox;
  const std::uint32_t* SBoxKeys;  // null in a view of the tables only
  std::int32_t KeyBits;

  static KeyView Of(const Key& k) { return {k.SubKeys, k.SBox, k.SBoxKeys, k.Bits}; }
  static KeyView TablesOnly(const std::uint32_t* SubKeys, const std::uint32_t* SBox) {
    return {SubKeys, SBox, nullptr, 0};
  }
};

// In and Out may be the same block.
void EncryptBlock(const KeyView& Key, const TQuadWord& In, TQuadWord& Out);
void DecryptBlock(const KeyView& Key, const TQuadWord& In, TQuadWord& Out);

// Blocks whole blocks from In to Out; In and Out are the same bytes or do not
// overlap at all.
using BlocksFn = void (*)(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks);

}  // namespace Twofish::Core
