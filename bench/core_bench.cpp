// The cipher core alone: key schedule per key size, one block each way, and
// the mode runs over one 4096-byte piece.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <benchmark/benchmark.h>

#include "core/math/BlockCipher.h"
#include "core/dispatch/Registry.h"
#include "core/dispatch/Selection.h"
#include "core/front/KeySchedule.h"
#include "core/front/ModeRuns.h"

namespace {

using namespace Twofish;

// Adds to the key schedule the view that the block operations and kernels take. The view is built
// from the object on each call, and the timed loops call View() inside them, so its cost is part
// of the figures.
struct BenchKey : Core::Key {
  Core::KeyView View() const { return Core::KeyView::Of(*this); }
};

constexpr std::uint8_t Material[32] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xFE, 0xDC, 0xBA,
                                       0x98, 0x76, 0x54, 0x32, 0x10, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55,
                                       0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};

BenchKey Keyed() {
  BenchKey k;
  // All 32 bytes of Material make a 256-bit key, so the block, mode and few-block rows below are
  // for that size; only BM_KeySetup varies it.
  Core::KeySetup(*Core::Selected().Keys, Material, 32, 256, k);
  return k;
}

void BM_KeySetup(benchmark::State& State) {
  const auto bits = static_cast<std::int32_t>(State.range(0));
  BenchKey k;
  for (auto _ : State) {
    // The byte count follows from the bits: 128 gives 16, 192 gives 24 and 256 gives all 32 bytes
    // of Material. The same k is overwritten on each pass, and ClobberMemory keeps the compiler
    // from dropping those writes as unread.
    Core::KeySetup(*Core::Selected().Keys, Material, bits / 8, bits, k);
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(static_cast<std::int64_t>(State.iterations()));
  State.SetLabel("items = keys");
}
BENCHMARK(BM_KeySetup)->ArgName("bits")->Arg(128)->Arg(192)->Arg(256);

// The operation is a template argument, so each instantiation names its function at compile time
// and the loop needs no function pointer held in a variable.
template <void (*Op)(const Core::KeyView&, const TQuadWord&, TQuadWord&)>
void BM_Block(benchmark::State& State) {
  const BenchKey k = Keyed();
  TQuadWord block{{1, 2, 3, 4}};
  for (auto _ : State) {
    Op(k.View(), block, block);  // each block depends on the last: latency
    benchmark::DoNotOptimize(block);
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations()) * 16);
}
BENCHMARK(BM_Block<Core::EncryptBlock>)->Name("BM_EncryptBlock");
BENCHMARK(BM_Block<Core::DecryptBlock>)->Name("BM_DecryptBlock");

constexpr std::size_t Piece = 4096;

template <void (*Run)(const Core::Selection&, const Core::KeyView&, std::uint8_t*, std::size_t)>
void BM_Unchained(benchmark::State& State) {
  const BenchKey k = Keyed();
  // Static storage starts as zeros and is never refilled: the run works in place, so each pass
  // takes the output of the one before as its input.
  static std::uint8_t data[Piece];
  for (auto _ : State) {
    // The run counts in blocks, not bytes: 4096 / 16 is 256 blocks a pass.
    Run(Core::Selected(), k.View(), data, Piece / 16);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Piece));
}

template <void (*Run)(const Core::Selection&, const Core::KeyView&, std::uint8_t*, std::uint8_t*, std::size_t)>
void BM_Chained(benchmark::State& State) {
  const BenchKey k = Keyed();
  static std::uint8_t data[Piece];
  // Zeroed once, before timing, and not reset between passes.
  std::uint8_t chain[16] = {};
  for (auto _ : State) {
    Run(Core::Selected(), k.View(), chain, data, Piece / 16);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Piece));
}

BENCHMARK(BM_Unchained<Core::EcbEncrypt>)->Name("BM_Run/EcbEncrypt/4096");
BENCHMARK(BM_Unchained<Core::EcbDecrypt>)->Name("BM_Run/EcbDecrypt/4096");
BENCHMARK(BM_Chained<Core::CbcEncrypt>)->Name("BM_Run/CbcEncrypt/4096");
BENCHMARK(BM_Chained<Core::CbcDecrypt>)->Name("BM_Run/CbcDecrypt/4096");
BENCHMARK(BM_Chained<Core::CfbEncrypt>)->Name("BM_Run/CfbEncrypt/4096");
BENCHMARK(BM_Chained<Core::CfbDecrypt>)->Name("BM_Run/CfbDecrypt/4096");
BENCHMARK(BM_Chained<Core::OfbCrypt>)->Name("BM_Run/OfbCrypt/4096");

// Each offered independent-block kernel over a few blocks in one call: the
// cost of a short message's blocks, which is what a call costs beyond its
// blocks.
void BM_FewBlocks(benchmark::State& State, const Core::IndependentKernel* Kernel) {
  const BenchKey k = Keyed();
  const auto blocks = static_cast<std::size_t>(State.range(0));
  std::uint8_t data[16 * 64] = {};
  for (auto _ : State) {
    // Input and output are the same array, and the kernel is called directly, past
    // Core::Selected().
    Kernel->Encrypt(k.View(), data, data, blocks);
    benchmark::ClobberMemory();
  }
  // One item is one call whatever the block count, so rows with different counts show how the time
  // of a call grows.
  State.SetItemsProcessed(static_cast<std::int64_t>(State.iterations()));
  State.SetLabel("items = calls");
}

// The initialiser runs before main, so these rows are registered by the time the benchmarks run.
// Each row keeps the address of its kernel, which must therefore stay valid until the run ends.
const int FewBlocksRegistered = [] {
  for (const Core::IndependentKernel& kernel : Core::IndependentKernels()) {
    // Kernels not flagged ConstantTime get no rows here.
    if (!kernel.ConstantTime) continue;
    auto* b = benchmark::RegisterBenchmark(("BM_FewBlocks/" + std::string(kernel.Name)).c_str(), BM_FewBlocks, &kernel);
    for (const int n : {1, 4, 5, 8, 9, 16, 32, 33, 64, 65, 96}) b->Arg(n);
  }
  return 0;
}();

}  // namespace
