#include "modes/Keystream.h"

#include <algorithm>
#include <cstring>

#include <twofish/SecureZero.h>

namespace Twofish::Modes {
namespace {

// Blocks per batch: a multiple of every kernel's width (8, 16, 32, 96), and
// enough that what a kernel call costs beyond its blocks (the permute
// kernel makes its byte tables) is spread thin.
constexpr std::size_t Batch = 384;

std::uint64_t LoadBig(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return __builtin_bswap64(v);
}

void StoreBig(std::uint8_t* p, std::uint64_t v) {
  v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}

// 1 when the sum A + B (with Sum its low 64 bits) carried, else 0, without a
// branch or a flag that a compiler could turn into one: counters may be
// secrets too.
std::uint64_t Carry(std::uint64_t A, std::uint64_t B, std::uint64_t Sum) { return ((A & B) | ((A | B) & ~Sum)) >> 63; }

}  // namespace

TCounter CounterOf(const std::uint8_t Block[16]) { return {LoadBig(Block), LoadBig(Block + 8)}; }

void StoreCounter(TCounter C, std::uint8_t Block[16]) {
  StoreBig(Block, C.High);
  StoreBig(Block + 8, C.Low);
}

TCounter Advance(TCounter C, std::uint64_t N, TCounting How) {
  if (How == TCounting::Low32) return {C.High, (C.Low & 0xFFFFFFFF00000000u) | static_cast<std::uint32_t>(C.Low + N)};
  const std::uint64_t low = C.Low + N;
  return {C.High + Carry(C.Low, N, low), low};
}

void Crypt(const TKernelSet& Kernels, const Core::KeyView& Key, TCounter& C, TCounting How, const std::uint8_t* In,
           std::uint8_t* Out, std::size_t Bytes, TStreamEnds Ends) {
  std::size_t lead = Ends.Lead != nullptr ? 16 : 0;
  if (Bytes == 0 && lead == 0) return;
  const CounterKernel& counter = *Kernels.Counter;
  alignas(64) std::uint8_t stream[Batch * 16];
  const std::size_t used = std::min((Bytes + 15) / 16 * 16 + lead, sizeof stream);
  do {
    const std::size_t bytes = std::min(Bytes, sizeof stream - lead);
    const std::size_t blocks = (lead + bytes + 15) / 16;
    counter.Blocks(C.High, C.Low, How == TCounting::Low32, stream, blocks);
    C = Advance(C, blocks, How);
    Kernels.Independent->Encrypt(Key, stream, stream, blocks);
    if (lead != 0) std::memcpy(Ends.Lead, stream, 16);
    counter.Add(Out, In, stream + lead, bytes);
    if (bytes % 16 != 0 && Ends.Tail != nullptr) std::memcpy(Ends.Tail, stream + (blocks - 1) * 16, 16);
    In += bytes;
    Out += bytes;
    Bytes -= bytes;
    lead = 0;
  } while (Bytes > 0);
  SecureZero(stream, used);
}

}  // namespace Twofish::Modes
