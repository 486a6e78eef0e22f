// Blocks that a mode XORs with a whitening value on the way into the cipher
// and again on the way out (OCB's offsets, XTS's tweaks), run through an
// independent-block kernel a batch at a time, the kernel over a whole batch
// in one call, in an aligned buffer on the stack that is wiped before the
// run returns. The whitening values are made twice rather than stored.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/BlockCipher.h"
#include "modes/Block.h"
#include <twofish/SecureZero.h>

namespace Twofish::Modes {

// Blocks per kernel call: a multiple of every kernel's batch (96 for the
// widest) and of a 4096-byte sector, and few enough that a batch stays in
// the first-level cache between its passes.
inline constexpr std::size_t WhitenedBatch = 256;

// Which blocks a run adds up as it goes (OCB's checksum): none, those of its
// input or those of its output.
enum class Sum { None, Taken, Given };

// The sum of the Blocks blocks at In, each whitened with the next value of
// White() and ciphered by Fn (OCB's hash of the associated data). The Extra
// blocks, if any, go through Fn as they are with the last batch (or after
// it, when it is full) and are replaced by their output. The batch buffer is
// wiped; White is copied in and back out, and the caller wipes it.
template <class W>
Block SumCiphered(Core::BlocksFn Fn, const Core::KeyView& Key, const std::uint8_t* In, std::size_t Blocks, W& White,
                  std::span<Block> Extra = {}) {
  alignas(64) Block data[WhitenedBatch];
  W next = White;
  Block sum{};
  std::size_t used = 0, first = 0;
  bool extraDone = Extra.empty();
  do {
    const std::size_t n = std::min(Blocks - first, WhitenedBatch);
    for (std::size_t j = 0; j < n; ++j) data[j] = Block::Load(In + 16 * (first + j)) ^ next();
    std::size_t k = n;
    const bool withExtra = !extraDone && first + n == Blocks && n + Extra.size() <= WhitenedBatch;
    if (withExtra) {
      std::copy(Extra.begin(), Extra.end(), data + n);
      k += Extra.size();
      extraDone = true;
    }
    if (k > 0) Fn(Key, reinterpret_cast<const std::uint8_t*>(data), reinterpret_cast<std::uint8_t*>(data), k);
    used = std::max(used, k);
    for (std::size_t j = 0; j < n; ++j) sum ^= data[j];
    if (withExtra) std::copy(data + n, data + k, Extra.begin());
    first += n;
  } while (first < Blocks || !extraDone);
  White = next;
  SecureZero(data, used * sizeof(Block));
  return sum;
}

// Blocks blocks from In to Out (the same bytes or apart): block j is
// whitened with the next value of White() into an aligned buffer on the
// stack, ciphered there by Fn, and whitened again into Out with the same
// value, made again from a copy of White's state; returns the sum that S
// names (Taken: of In's blocks; Given: of Out's). The buffer is wiped; White
// is copied in and back out, and the caller wipes it.
template <Sum S, class W>
Block Whitened(Core::BlocksFn Fn, const Core::KeyView& Key, const std::uint8_t* In, std::uint8_t* Out,
               std::size_t Blocks, W& White) {
  alignas(64) Block data[WhitenedBatch];
  W next = White;
  Block sum{};
  for (std::size_t first = 0; first < Blocks; first += WhitenedBatch) {
    const std::size_t n = std::min(Blocks - first, WhitenedBatch);
    const std::uint8_t* in = In + 16 * first;
    std::uint8_t* out = Out + 16 * first;
    W again = next;
    for (std::size_t j = 0; j < n; ++j) {
      const Block b = Block::Load(in + 16 * j);
      if constexpr (S == Sum::Taken) sum ^= b;
      data[j] = b ^ next();
    }
    Fn(Key, reinterpret_cast<const std::uint8_t*>(data), reinterpret_cast<std::uint8_t*>(data), n);
    for (std::size_t j = 0; j < n; ++j) {
      const Block b = data[j] ^ again();
      if constexpr (S == Sum::Given) sum ^= b;
      b.Store(out + 16 * j);
    }
  }
  White = next;
  SecureZero(data, std::min(Blocks, WhitenedBatch) * sizeof(Block));
  return sum;
}

}  // namespace Twofish::Modes
