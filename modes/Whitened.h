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
inline constexpr std::size_t WhitenedBatch = 256;

// Which blocks a run adds up as it goes (OCB's checksum and hash): none, the
// blocks taken, the blocks given, or what the cipher gave before the second
// whitening.
enum class Sum { None, Taken, Given, Ciphered };

// Blocks blocks through Fn: block j goes in as Take(j) ^ w and comes out as
// Give(j, out ^ w), where w is the next value of White(); returns the sum
// that S names. Take(j) of a batch all come before its Give(j), and every
// Give of a batch before the next batch's Take, so Take may read where Give
// writes, block for block. The Extra blocks, if any, go through Fn as they
// are in the last batch (one more when it is full) and are replaced by their
// output. White is copied in and back out, and the sum is kept apart from
// everything the kernel is handed, so that both stay in registers; the
// caller wipes White.
template <Sum S, class W, class T, class G>
Block Whitened(Core::BlocksFn Fn, const Core::KeyView& Key, std::size_t Blocks, W& White, T&& Take, G&& Give,
               std::span<Block> Extra = {}) {
  alignas(64) Block data[WhitenedBatch];
  alignas(64) Block white[WhitenedBatch];
  W next = White;
  Block sum{};
  std::size_t used = 0, first = 0;
  bool extraDone = Extra.empty();
  do {
    const std::size_t n = std::min(Blocks - first, WhitenedBatch);
    for (std::size_t j = 0; j < n; ++j) {
      const Block w = next();
      const Block b = Take(first + j);
      if constexpr (S == Sum::Taken) sum ^= b;
      white[j] = w;
      data[j] = b ^ w;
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
    for (std::size_t j = 0; j < n; ++j) {
      if constexpr (S == Sum::Ciphered) sum ^= data[j];
      const Block b = data[j] ^ white[j];
      if constexpr (S == Sum::Given) sum ^= b;
      Give(first + j, b);
    }
    if (withExtra) std::copy(data + n, data + k, Extra.begin());
    first += n;
  } while (first < Blocks || !extraDone);
  White = next;
  SecureZero(data, used * sizeof(Block));
  SecureZero(white, std::min(used, Blocks) * sizeof(Block));
  return sum;
}

}  // namespace Twofish::Modes
