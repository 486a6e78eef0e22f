// GHASH, GCM's hash over GF(2^128): the kernels and what they share.
//
// Every kernel gives the same bytes, from the same powers of H, and none
// looks anything up by the hash key or the data: the portable one multiplies
// with integer multiplies on bits spread apart, the others with carry-less
// multiply instructions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <twofish/HashKey.h>
#include "core/dispatch/Registry.h"

namespace Twofish::Modes {

using Core::GhashKernel;

// The powers of H, from H's 16 bytes (the encryption of the zero block),
// each the one before times H on the kernel given.
void MakeHashKey(const GhashKernel& Kernel, const std::uint8_t H[16], Core::HashKey& Out);

// Folds Data into Y as whole blocks, its last partial block padded with
// zeros; nothing for empty Data.
void AbsorbPadded(const GhashKernel& Kernel, const Core::HashKey& Key, std::uint8_t Y[16],
                  std::span<const std::uint8_t> Data);

// AbsorbPadded, then one more whole block, Last: the end of Data goes into
// the kernel call with Last, so that a short message's hash is one call.
void AbsorbPaddedThen(const GhashKernel& Kernel, const Core::HashKey& Key, std::uint8_t Y[16],
                      std::span<const std::uint8_t> Data, const std::uint8_t Last[16]);

}  // namespace Twofish::Modes
