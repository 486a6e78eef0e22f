#include "modes/Keystream.h"

#include <algorithm>
#include <cstring>

#include <twofish/SecureZero.h>

namespace Twofish::Modes {
namespace {

// Blocks per batch: a multiple of every kernel's width (8, 16, 32, 96).
constexpr std::size_t Batch = 96;

std::uint64_t LoadBig(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return __builtin_bswap64(v);
}

void StoreBig(std::uint8_t* p, std::uint64_t v) {
  v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}

// N counter blocks from C into Blocks; C moves past them.
void Fill(TCounter& C, TCounting How, std::uint8_t* Blocks, std::size_t N) {
  if (How == TCounting::Whole) {
    for (std::size_t i = 0; i < N; ++i, Blocks += 16) {
      StoreBig(Blocks, C.High);
      StoreBig(Blocks + 8, C.Low);
      C.Low += 1;
      C.High += C.Low == 0;
    }
    return;
  }
  const std::uint64_t fixed = C.Low & 0xFFFFFFFF00000000u;
  auto low = static_cast<std::uint32_t>(C.Low);
  for (std::size_t i = 0; i < N; ++i, Blocks += 16, ++low) {
    StoreBig(Blocks, C.High);
    StoreBig(Blocks + 8, fixed | low);
  }
  C.Low = fixed | low;
}

void XorInto(std::uint8_t* Out, const std::uint8_t* In, const std::uint8_t* Stream, std::size_t Bytes) {
  for (std::size_t i = 0; i < Bytes; ++i) Out[i] = static_cast<std::uint8_t>(In[i] ^ Stream[i]);
}

}  // namespace

TCounter CounterOf(const std::uint8_t Block[16]) { return {LoadBig(Block), LoadBig(Block + 8)}; }

void StoreCounter(TCounter C, std::uint8_t Block[16]) {
  StoreBig(Block, C.High);
  StoreBig(Block + 8, C.Low);
}

TCounter Advance(TCounter C, std::uint64_t N, TCounting How) {
  if (How == TCounting::Low32)
    return {C.High, (C.Low & 0xFFFFFFFF00000000u) | static_cast<std::uint32_t>(C.Low + N)};
  const std::uint64_t low = C.Low + N;
  return {C.High + (low < C.Low), low};
}

void Crypt(const Core::BulkPath& Kernel, const Core::KeyView& Key, TCounter& C, TCounting How,
           const std::uint8_t* In, std::uint8_t* Out, std::size_t Bytes, TStreamEnds Ends) {
  std::size_t lead = Ends.Lead != nullptr ? 16 : 0;
  if (Bytes == 0 && lead == 0) return;
  alignas(64) std::uint8_t stream[Batch * 16];
  const std::size_t used = std::min((Bytes + 15) / 16 * 16 + lead, sizeof stream);
  do {
    const std::size_t bytes = std::min(Bytes, sizeof stream - lead);
    const std::size_t blocks = (lead + bytes + 15) / 16;
    Fill(C, How, stream, blocks);
    Kernel.Encrypt(Key, stream, stream, blocks);
    if (lead != 0) std::memcpy(Ends.Lead, stream, 16);
    XorInto(Out, In, stream + lead, bytes);
    if (bytes % 16 != 0 && Ends.Tail != nullptr) std::memcpy(Ends.Tail, stream + (blocks - 1) * 16, 16);
    In += bytes;
    Out += bytes;
    Bytes -= bytes;
    lead = 0;
  } while (Bytes > 0);
  SecureZero(stream, used);
}

}  // namespace Twofish::Modes
