// Counter-mode keystream: counter blocks made a batch at a time, encrypted by
// an independent-block kernel and added to the data. CTR counts the whole
// block up; GCM only its last four bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/math/BlockCipher.h"
#include "modes/CoreKernels.h"

namespace Twofish::Modes {

// A counter block as a 128-bit big-endian number.
struct TCounter {
  std::uint64_t High, Low;
};

enum class TCounting : std::uint8_t {
  Whole,  // all 128 bits, wrapping at 2^128
  Low32,  // the last 32 bits, wrapping at 2^32; the rest stays
};

TCounter CounterOf(const std::uint8_t Block[16]);
void StoreCounter(TCounter C, std::uint8_t Block[16]);

// C + N blocks.
TCounter Advance(TCounter C, std::uint64_t N, TCounting How);

// Keystream blocks wanted beside the data, each 16 bytes or null.
struct TStreamEnds {
  // The keystream block of the counter itself, made in the same kernel call
  // as the first data blocks, which then start at the next counter (GCM's
  // tag mask and its first blocks of text).
  std::uint8_t* Lead = nullptr;
  // The whole keystream block that a partial last block of data lies in.
  std::uint8_t* Tail = nullptr;
};

// Out = In ^ keystream over Bytes bytes from counter block C, which moves past
// the last block used. In and Out are the same bytes or apart.
// The set's independent-block kernel encrypts the counter blocks; its counter
// kernel makes them and adds the keystream.
void Crypt(const TKernelSet& Kernels, const Core::KeyView& Key, TCounter& C, TCounting How, const std::uint8_t* In,
           std::uint8_t* Out, std::size_t Bytes, TStreamEnds Ends = {});

}  // namespace Twofish::Modes
