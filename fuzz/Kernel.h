// The bulk kernel a fuzz input runs on. A byte of the input picks one of the
// kernels this CPU offers, so every one of them is exercised, the one that
// production would choose by timing among them; the single-block model that
// the targets compare with runs on none of them.
//
// Include this in the one source file of a target: it also defines the
// target's start-up, which names the kernels.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "core/Paths.h"

namespace Twofish::Fuzz {

inline std::string_view KernelFor(std::uint8_t Choice) {
  const auto All = Core::Paths();
  return All[Choice % All.size()].Name;
}

// Puts the chosen kernel in force for the life of the object.
class TKernel {
 public:
  explicit TKernel(std::uint8_t Choice) : FPath(KernelFor(Choice)) { Require(FPath.Engaged(), "kernel engaged"); }

 private:
  Core::ScopedPath FPath;
};

}  // namespace Twofish::Fuzz

// Resolves production's choice before any input forces one, and says it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string Names;
  for (const auto& P : Twofish::Core::Paths()) Names += " " + std::string(P.Name);
  std::fprintf(stderr, "kernels:%s; production: %s\n", Names.c_str(),
               std::string(Twofish::Core::ActivePath().Name).c_str());
  return 0;
}
