// What the modes take from the cipher core, all in one place: the key
// schedule from raw key bytes, and the kernels in force for each kind of
// work they do. A mode operation reads the kernels once, at its start, and
// runs on that set to its end.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include <twofish/KernelPolicy.h>
#include <twofish/KeyState.h>
#include "core/BlockCipher.h"
#include "core/Paths.h"
#include "modes/CounterKernel.h"
#include "modes/Ghash.h"
#include "modes/WhiteningKernel.h"

namespace Twofish::Modes {

// One kernel for each kind of work a mode does.
struct TKernelSet {
  const Core::BulkPath* Independent;  // counter blocks, OCB and XTS blocks
  const Core::ChainedPath* Chained;   // CMAC's chain, and single blocks
  const GhashKernel* Ghash;
  const CounterKernel* Counter;      // counter blocks and keystream for CTR and GCM
  const WhiteningKernel* Whitening;  // tweaks, whitening and sums for OCB and XTS
};

// The set the kernel policy in force picks, and the one a given policy picks.
TKernelSet InForce();
TKernelSet Under(TKernelPolicy Policy);

// Whether each kernel of the set looks nothing up by key or data.
bool ConstantTime(const Core::BulkPath& Kernel);
bool ConstantTime(const Core::ChainedPath& Kernel);

// Every kernel this CPU offers, kind by kind, for tests and the self-test.
std::span<const Core::BulkPath> IndependentKernels();
std::span<const Core::ChainedPath> ChainedKernels();
std::span<const CounterKernel> CounterKernels();
std::span<const WhiteningKernel> WhiteningKernels();

// Builds the key state of a raw 16-, 24- or 32-byte key (checked by the
// caller).
void BuildKeySchedule(std::span<const std::uint8_t> Key, Core::Key& Out);

inline Core::KeyView View(const Core::Key& Key) { return Core::KeyView::Of(Key); }

}  // namespace Twofish::Modes
