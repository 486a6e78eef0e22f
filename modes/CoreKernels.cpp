// The one file of the modes that knows how the core names and picks its
// kernels.
#include "modes/CoreKernels.h"

#include <array>

#include "core/KeySchedule.h"
#include "core/kernels/CounterKernels.h"
#include "core/kernels/WhiteningKernels.h"
#include "core/kernels/GhashKernels.h"

namespace Twofish::Modes {
namespace {

// The carry-less multiply instructions, which the core's probe does not ask
// about.
struct ClmulFeatures {
  bool Pclmul = false;
  bool Vpclmul = false;  // with AVX-512 F, BW and VL kept by the system
};

ClmulFeatures ProbeClmul() {
  ClmulFeatures f;
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  f.Pclmul = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
  f.Vpclmul =
      f.Pclmul && Core::ProbeCpu().Avx512 && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("vpclmulqdq");
#endif
  return f;
}

struct GhashOffer {
  std::array<GhashKernel, 3> Items{};
  std::size_t Count = 0;

  GhashOffer() {
    const ClmulFeatures cpu = ProbeClmul();
    Items[Count++] = {"portable_ct", Core::Kernels::GhashPortable};
#if defined(__x86_64__) || defined(__i386__)
    if (cpu.Pclmul) Items[Count++] = {"pclmul", Core::Kernels::GhashPclmul};
    if (cpu.Vpclmul) Items[Count++] = {"avx512_vpclmul", Core::Kernels::GhashAvx512Clmul};
#else
    (void)cpu;
#endif
  }
};

struct CounterOffer {
  std::array<CounterKernel, 2> Items{};
  std::size_t Count = 0;

  CounterOffer() {
    Items[Count++] = PortableCounter;
#if defined(__x86_64__) || defined(__i386__)
    if (Core::ProbeCpu().Avx512 && __builtin_cpu_supports("avx512vl"))
      Items[Count++] = {"avx512", Core::Kernels::CounterBlocksAvx512, Core::Kernels::XorStreamAvx512};
#endif
  }
};

struct WhiteningOffer {
  std::array<WhiteningKernel, 2> Items{};
  std::size_t Count = 0;

  WhiteningOffer() {
    Items[Count++] = PortableWhitening;
#if defined(__x86_64__) || defined(__i386__)
    if (Core::ProbeCpu().Avx512 && __builtin_cpu_supports("avx512vl"))
      Items[Count++] = {"avx512", Core::Kernels::XtsTweaksAvx512, Core::Kernels::XorStreamAvx512,
                        Core::Kernels::BlockSumAvx512};
#endif
  }
};

// Every GHASH, counter and whitening kernel is constant time, so every
// policy takes the fastest.
TKernelSet Of(const Core::Selection& s) {
  return {s.Independent, s.Chained, &GhashKernels().back(), &CounterKernels().back(), &WhiteningKernels().back()};
}

}  // namespace

std::span<const GhashKernel> GhashKernels() {
  static const GhashOffer o;
  return {o.Items.data(), o.Count};
}

std::span<const CounterKernel> CounterKernels() {
  static const CounterOffer o;
  return {o.Items.data(), o.Count};
}

std::span<const WhiteningKernel> WhiteningKernels() {
  static const WhiteningOffer o;
  return {o.Items.data(), o.Count};
}

TKernelSet InForce() { return Of(Core::Current()); }

TKernelSet Under(TKernelPolicy Policy) { return Of(Core::Under(Policy)); }

bool ConstantTime(const Core::BulkPath& Kernel) { return Kernel.Reach != Core::Access::Tables; }
bool ConstantTime(const Core::ChainedPath& Kernel) { return Kernel.Reach != Core::Access::Tables; }

std::span<const Core::BulkPath> IndependentKernels() { return Core::Paths(); }
std::span<const Core::ChainedPath> ChainedKernels() { return Core::ChainedPaths(); }

void BuildKeySchedule(std::span<const std::uint8_t> Key, Core::Key& Out) {
  const auto bytes = static_cast<std::int32_t>(Key.size());
  Core::KeySetup(Key, bytes, bytes * 8, Out);
}

}  // namespace Twofish::Modes
