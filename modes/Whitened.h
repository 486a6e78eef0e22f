// Blocks that a mode XORs with a whitening value on the way into the cipher
// and again on the way out (OCB's offsets, XTS's tweaks), run through an
// independent-block kernel a batch at a time, the kernel over a whole batch
// in one call. The values of a batch are made into an aligned buffer on the
// stack, added to the blocks into a second one, where the cipher runs, and
// added again on the way out, by the whitening kernel of the set; both
// buffers are wiped before the run returns.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/math/BlockCipher.h"
#include "modes/Block.h"
#include "modes/CoreKernels.h"
#include <twofish/SecureZero.h>

namespace Twofish::Modes {

// Blocks per kernel call: a multiple of every kernel's batch (96 for the
// widest) and of a 4096-byte sector, and few enough that a batch stays in
// the first-level cache between its passes.
inline constexpr std::size_t WhitenedBatch = 256;

// Which blocks a run adds up as it goes (OCB's checksum): none, those of its
// input or those of its output.
enum class Sum { None, Taken, Given };

// Blocks blocks from In to Out (the same bytes or apart) through Fn, block j
// whitened before and after with value j; Make(Values, n) writes the next n
// values, 16 bytes each. Returns the sum that S names.
template <Sum S, class M>
Block Whitened(const Core::WhiteningKernel& Wk, Core::BlocksFn Fn, const Core::KeyView& Key, const std::uint8_t* In,
               std::uint8_t* Out, std::size_t Blocks, M&& Make) {
  alignas(64) std::uint8_t data[WhitenedBatch * 16];
  alignas(64) std::uint8_t values[WhitenedBatch * 16];
  alignas(16) std::uint8_t sum[16]{};
  for (std::size_t first = 0; first < Blocks; first += WhitenedBatch) {
    const std::size_t n = std::min(Blocks - first, WhitenedBatch);
    const std::uint8_t* in = In + 16 * first;
    std::uint8_t* out = Out + 16 * first;
    Make(values, n);
    if constexpr (S == Sum::Taken) Wk.Sum(in, n, sum);
    Wk.Add(data, in, values, 16 * n);
    // The next batch's input on its way into the cache while the cipher
    // runs (a prefetch never faults, past the end either).
    for (std::size_t b = 0; b < 16 * WhitenedBatch; b += 64) __builtin_prefetch(in + 16 * n + b, 0);
    Fn(Key, data, data, n);
    Wk.Add(out, data, values, 16 * n);
    if constexpr (S == Sum::Given) Wk.Sum(out, n, sum);
  }
  const std::size_t used = 16 * std::min(Blocks, WhitenedBatch);
  SecureZero(data, used);
  SecureZero(values, used);
  const Block r = Block::Load(sum);
  SecureZero(sum, sizeof sum);
  return r;
}

// Whitened, with one more block ciphered as it is (OCB's tag) in the same
// kernel call as the last batch: Last(sum), given the sum S names of every
// block, and the values of every block made; its output is put in Tail.
template <Sum S, class M, class L>
Block WhitenedThen(const Core::WhiteningKernel& Wk, Core::BlocksFn Fn, const Core::KeyView& Key,
                   const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks, M&& Make, L&& Last, Block& Tail) {
  static_assert(S != Sum::Given, "the sum of the output is not known before the last batch is ciphered");
  alignas(64) std::uint8_t data[(WhitenedBatch + 1) * 16];
  alignas(64) std::uint8_t values[WhitenedBatch * 16];
  alignas(16) std::uint8_t sum[16]{};
  std::size_t first = 0;
  do {
    const std::size_t n = std::min(Blocks - first, WhitenedBatch);
    const std::uint8_t* in = In + 16 * first;
    Make(values, n);
    if constexpr (S == Sum::Taken)
      if (n != 0) Wk.Sum(in, n, sum);
    if (n != 0) Wk.Add(data, in, values, 16 * n);
    const bool last = first + n == Blocks;
    if (last) Last(Block::Load(sum)).Store(data + 16 * n);
    Fn(Key, data, data, n + last);
    if (n != 0) Wk.Add(Out + 16 * first, data, values, 16 * n);
    if (last) Tail = Block::Load(data + 16 * n);
    first += n;
  } while (first < Blocks);
  const std::size_t used = 16 * std::min(Blocks, WhitenedBatch);
  SecureZero(data, used + 16);
  SecureZero(values, used);
  const Block r = Block::Load(sum);
  SecureZero(sum, sizeof sum);
  return r;
}

// The sum of the Blocks blocks at In, each whitened as above and ciphered by
// Fn (OCB's hash of the associated data). The Extra blocks, if any, go
// through Fn as they are with the last batch (or after it, when it is full)
// and are replaced by their output.
template <class M>
Block SumCiphered(const Core::WhiteningKernel& Wk, Core::BlocksFn Fn, const Core::KeyView& Key, const std::uint8_t* In,
                  std::size_t Blocks, M&& Make, std::span<Block> Extra = {}) {
  alignas(64) std::uint8_t data[WhitenedBatch * 16];
  alignas(64) std::uint8_t values[WhitenedBatch * 16];
  alignas(16) std::uint8_t sum[16]{};
  std::size_t used = 0, first = 0;
  bool extraDone = Extra.empty();
  do {
    const std::size_t n = std::min(Blocks - first, WhitenedBatch);
    Make(values, n);
    Wk.Add(data, In + 16 * first, values, 16 * n);
    std::size_t k = n;
    const bool withExtra = !extraDone && first + n == Blocks && n + Extra.size() <= WhitenedBatch;
    if (withExtra) {
      for (const Block& b : Extra) b.Store(data + 16 * k++);
      extraDone = true;
    }
    if (k > 0) Fn(Key, data, data, k);
    used = std::max(used, k);
    Wk.Sum(data, n, sum);
    if (withExtra)
      for (std::size_t e = 0; e < Extra.size(); ++e) Extra[e] = Block::Load(data + 16 * (n + e));
    first += n;
  } while (first < Blocks || !extraDone);
  SecureZero(data, 16 * used);
  SecureZero(values, 16 * std::min(Blocks, WhitenedBatch));
  const Block r = Block::Load(sum);
  SecureZero(sum, sizeof sum);
  return r;
}

}  // namespace Twofish::Modes
