// Blocks that a mode XORs with a whitening value on the way into the cipher
// and again on the way out (OCB's offsets, XTS's tweaks), run through an
// independent-block kernel a batch at a time: the values of a batch are made
// into a buffer on the stack, the kernel runs over the whole batch in one
// call, and the buffer, which then holds key-derived values and cipher
// inputs, is wiped before the run returns.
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
// widest), and few enough that both buffers stay in the first-level cache.
inline constexpr std::size_t WhitenedBatch = 192;

// Blocks blocks through Fn: block j goes in as Take(j) ^ w and comes out as
// Give(j, out, w), where w is the next value of White(). Take(j) of a batch
// all come before its Give(j), and every Give of a batch before the next
// batch's Take, so Take may read where Give writes, block for block. The
// Extra blocks, if any, go through Fn as they are in the last batch (one more
// when it is full) and are replaced by their output.
template <class W, class T, class G>
void Whitened(Core::BlocksFn Fn, const Core::KeyView& Key, std::size_t Blocks, W&& White, T&& Take, G&& Give,
              std::span<Block> Extra = {}) {
  alignas(64) Block data[WhitenedBatch];
  alignas(64) Block white[WhitenedBatch];
  std::size_t used = 0, first = 0;
  bool extraDone = Extra.empty();
  do {
    const std::size_t n = std::min(Blocks - first, WhitenedBatch);
    for (std::size_t j = 0; j < n; ++j) {
      white[j] = White();
      data[j] = Take(first + j) ^ white[j];
    }
    std::size_t k = n;
    const bool withExtra = !extraDone && first + n == Blocks && n + Extra.size() <= WhitenedBatch;
    if (withExtra) {
      std::copy(Extra.begin(), Extra.end(), data + n);
      k += Extra.size();
      extraDone = true;
    }
    if (k > 0) Fn(Key, reinterpret_cast<const std::uint8_t*>(data), reinterpret_cast<std::uint8_t*>(data), k);
    used = std::max(used, k);
    for (std::size_t j = 0; j < n; ++j) Give(first + j, data[j], white[j]);
    if (withExtra) std::copy(data + n, data + k, Extra.begin());
    first += n;
  } while (first < Blocks || !extraDone);
  SecureZero(data, used * sizeof(Block));
  SecureZero(white, std::min(used, Blocks) * sizeof(Block));
}

}  // namespace Twofish::Modes
