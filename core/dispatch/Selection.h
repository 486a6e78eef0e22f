// The kernels an operation runs on: one of each kind of work, as the policy
// picks them from the kernels this CPU offers.
#pragma once

#include <span>
#include <string_view>

#include <twofish/KernelPolicy.h>
#include "core/dispatch/Registry.h"

namespace Twofish::Core {

struct Selection {
  const IndependentKernel* Independent;
  const ChainedKernel* Chained;
  const KeySetupKernel* Keys;
};

// What a policy picks from the kernels offered. Independent is null where
// the policy leaves it to the timing rule (FastestIndependent).
Selection Choose(TKernelPolicy Policy, std::span<const IndependentKernel> Independent,
                 std::span<const ChainedKernel> Chained, std::span<const KeySetupKernel> Keys);

// What a policy puts in force on this CPU, before any test's choice.
const Selection& Under(TKernelPolicy Policy);

// Of this CPU's independent-block kernels, the one the timing rule picks;
// timed once, at the first call.
const IndependentKernel& FastestIndependent();

// The kernels in force now: those of the policy, with a test's choice of
// independent-block kernel over them. An operation takes them once, when it
// starts, and passes them down to every run of the core it makes, so that
// it runs on one set of kernels whatever the policy does meanwhile.
Selection Selected();

// Puts the named independent-block kernel in force for the whole process,
// over the policy's choice. False, and nothing changed, when this CPU does
// not offer it. Meant for tests: it must not race with bulk work on other
// threads.
bool UseKernel(std::string_view Name);

// Puts an independent-block kernel in force for the life of the object,
// then restores the one before.
class ScopedKernel {
 public:
  explicit ScopedKernel(std::string_view Name);
  ~ScopedKernel();
  ScopedKernel(const ScopedKernel&) = delete;
  ScopedKernel& operator=(const ScopedKernel&) = delete;

  // Whether the named kernel is the one in force.
  bool Engaged() const { return FEngaged; }

 private:
  const IndependentKernel* FPrevious;
  bool FEngaged;
};

}  // namespace Twofish::Core
