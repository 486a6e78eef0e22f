// The one file of the modes that knows how the core picks its kernels.
#include "modes/CoreKernels.h"

#include "core/dispatch/Selection.h"
#include "core/front/KeySchedule.h"

namespace Twofish::Modes {
namespace {

TKernelSet Of(const Core::Selection& s) {
  return {s.Independent, s.Chained, &GhashKernels().back(), &CounterKernels().back(), &WhiteningKernels().back()};
}

}  // namespace

TKernelSet InForce() { return Of(Core::Selected()); }

TKernelSet Under(TKernelPolicy Policy) { return Of(Core::Under(Policy)); }

void BuildKeySchedule(std::span<const std::uint8_t> Key, Core::Key& Out) {
  const auto bytes = static_cast<std::int32_t>(Key.size());
  Core::KeySetup(*Core::Selected().Keys, Key, bytes, bytes * 8, Out);
}

}  // namespace Twofish::Modes
