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
#include "modes/Ghash.h"

namespace Twofish::Modes {

// One kernel for each kind of work a mode does.
struct TKernelSet {
  const Core::BulkPath* Independent;  // counter blocks, OCB and XTS blocks
  const Core::ChainedPath* Chained;   // CMAC's chain, and single blocks
  const GhashKernel* Ghash;
};

// The set the kernel policy in force picks (or a test's ScopedKernels), and
// the one a given policy picks.
TKernelSet InForce();
TKernelSet Under(TKernelPolicy Policy);

// Whether each kernel of the set looks nothing up by key or data.
bool ConstantTime(const Core::BulkPath& Kernel);
bool ConstantTime(const Core::ChainedPath& Kernel);

// Every kernel this CPU offers, kind by kind, for tests and the self-test.
std::span<const Core::BulkPath> IndependentKernels();
std::span<const Core::ChainedPath> ChainedKernels();

// Builds the key state of a raw 16-, 24- or 32-byte key (checked by the
// caller).
void BuildKeySchedule(std::span<const std::uint8_t> Key, Core::Key& Out);

inline Core::KeyView View(const Core::Key& Key) { return Core::KeyView::Of(Key); }

// Puts a set in force for every mode operation of the process while it
// lives, over the policy's choice. Meant for tests, like Core::ScopedPath: it
// must not race with mode work on other threads.
class ScopedKernels {
 public:
  explicit ScopedKernels(const TKernelSet& Set);
  ~ScopedKernels();
  ScopedKernels(const ScopedKernels&) = delete;
  ScopedKernels& operator=(const ScopedKernels&) = delete;

 private:
  TKernelSet FSet;
  const TKernelSet* FPrevious;
};

}  // namespace Twofish::Modes
