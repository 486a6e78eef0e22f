// What the modes take from the cipher core, all in one place: the key
// schedule from raw key bytes, and the kernels in force for each kind of
// work they do. A mode operation reads the kernels once, at its start, and
// runs on that set to its end.
#pragma once

#include <cstdint>
#include <span>

#include <twofish/KernelPolicy.h>
#include <twofish/KeyState.h>
#include "core/dispatch/Registry.h"
#include "core/math/BlockCipher.h"

namespace Twofish::Modes {

using Core::ChainedKernel;
using Core::CounterKernel;
using Core::GhashKernel;
using Core::IndependentKernel;
using Core::WhiteningKernel;

// Every kernel this CPU offers, kind by kind, for tests and the self-test.
using Core::ChainedKernels;
using Core::CounterKernels;
using Core::GhashKernels;
using Core::IndependentKernels;
using Core::WhiteningKernels;

// One kernel for each kind of work a mode does.
struct TKernelSet {
  const IndependentKernel* Independent;  // counter blocks, OCB and XTS blocks
  const ChainedKernel* Chained;          // CMAC's chain, and single blocks
  const GhashKernel* Ghash;
  const CounterKernel* Counter;      // counter blocks and keystream for CTR and GCM
  const WhiteningKernel* Whitening;  // tweaks, whitening and sums for OCB and XTS
};

// The set the kernel policy in force picks, and the one a given policy picks:
// the core's choice for the cipher's blocks, and the last GHASH, counter and
// whitening kernels offered, since all of them are constant time.
TKernelSet InForce();
TKernelSet Under(TKernelPolicy Policy);

// Builds the key state of a raw 16-, 24- or 32-byte key (checked by the
// caller) on the key setup kernel in force.
void BuildKeySchedule(std::span<const std::uint8_t> Key, Core::Key& Out);

inline Core::KeyView View(const Core::Key& Key) { return Core::KeyView::Of(Key); }

}  // namespace Twofish::Modes
