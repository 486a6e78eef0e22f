// Kernel sets that between them run every kernel a mode can use on this CPU:
// each independent-block kernel beside the tables, then each chained kernel
// beside the policy's independent one. A mode test runs its cases under each
// (Modes::ScopedKernels), so that no kernel's path goes unchecked.
#pragma once

#include <string>
#include <vector>

#include "modes/CoreKernels.h"

namespace Twofish::Test {

struct NamedKernelSet {
  std::string Name;
  Modes::TKernelSet Set;
};

inline std::vector<NamedKernelSet> EveryKernelSet() {
  std::vector<NamedKernelSet> sets;
  const Modes::TKernelSet base = Modes::InForce();
  for (const Core::BulkPath& k : Modes::IndependentKernels()) {
    Modes::TKernelSet s = base;
    s.Independent = &k;
    s.Chained = &Modes::ChainedKernels().front();
    sets.push_back({"independent " + std::string(k.Name), s});
  }
  for (const Core::ChainedPath& k : Modes::ChainedKernels()) {
    Modes::TKernelSet s = base;
    s.Chained = &k;
    sets.push_back({"chained " + std::string(k.Name), s});
  }
  return sets;
}

}  // namespace Twofish::Test
