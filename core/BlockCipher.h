// One 16-round block encryption or decryption over a precomputed key state.
#pragma once

#include <cstdint>

#include <twofish/QuadWord.h>

namespace Twofish::Core {

// The parts of a key state that block work reads: K0..K39 and the
// interleaved S-boxes (S0[b] = SBox[2b], S1[b] = SBox[2b+1],
// S2[b] = SBox[512+2b], S3[b] = SBox[513+2b]). Kernels that compute the
// S-boxes rather than look them up also read the S-box key words and the key
// size they were made for; without them (null) those kernels look up too.
struct KeyView {
  const std::uint32_t* SubKeys;
  const std::uint32_t* SBox;
  const std::uint32_t* SBoxKeys = nullptr;
  std::int32_t KeyBits = 0;
};

// In and Out may be the same block.
void EncryptBlock(const KeyView& Key, const TQuadWord& In, TQuadWord& Out);
void DecryptBlock(const KeyView& Key, const TQuadWord& In, TQuadWord& Out);

}  // namespace Twofish::Core
