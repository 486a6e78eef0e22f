// Every kernel the modes can run on, one set each: the tests of the modes run
// their cases once per set, so each kernel of each kind (the independent-block
// ones, the chained ones, the counter ones, the whitening ones, GHASH's) gives
// the same bytes.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "modes/CoreKernels.h"

namespace Twofish::Test {

struct NamedKernelSet {
  std::string Name;
  Modes::TKernelSet Set;
};

inline void PrintTo(const NamedKernelSet& Set, std::ostream* Out) { *Out << Set.Name; }

// The default policy's set with one kernel replaced, for every kernel offered.
inline std::vector<NamedKernelSet> EveryKernelSet() {
  const Modes::TKernelSet base = Modes::Under(TKernelPolicy::Default);
  std::vector<NamedKernelSet> sets;
  for (const Core::IndependentKernel& p : Modes::IndependentKernels()) {
    Modes::TKernelSet s = base;
    s.Independent = &p;
    sets.push_back({"independent " + std::string(p.Name), s});
  }
  for (const Core::ChainedKernel& p : Modes::ChainedKernels()) {
    Modes::TKernelSet s = base;
    s.Chained = &p;
    sets.push_back({"chained " + std::string(p.Name), s});
  }
  for (const Modes::CounterKernel& c : Modes::CounterKernels()) {
    Modes::TKernelSet s = base;
    s.Counter = &c;
    sets.push_back({"counter " + std::string(c.Name), s});
  }
  for (const Modes::WhiteningKernel& w : Modes::WhiteningKernels()) {
    Modes::TKernelSet s = base;
    s.Whitening = &w;
    sets.push_back({"whitening " + std::string(w.Name), s});
  }
  for (const Modes::GhashKernel& g : Modes::GhashKernels()) {
    Modes::TKernelSet s = base;
    s.Ghash = &g;
    sets.push_back({"ghash " + std::string(g.Name), s});
  }
  return sets;
}

}  // namespace Twofish::Test
