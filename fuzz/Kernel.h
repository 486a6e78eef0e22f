// The kernels a fuzz input runs on. A byte of the input picks one of the
// independent-block kernels this CPU offers, so every one of them is
// exercised, the one that production would choose among them, and a kernel
// policy, which picks the kernel of the chained modes and single blocks.
//
// Include this in the one source file of a target: it also defines the
// target's start-up, which names the kernels.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "core/dispatch/Selection.h"

namespace Twofish::Fuzz {

inline std::string_view KernelFor(std::uint8_t Choice) {
  const auto All = Core::IndependentKernels();
  return All[Choice % All.size()].Name;
}

inline TKernelPolicy PolicyFor(std::uint8_t Choice) {
  return static_cast<TKernelPolicy>(Choice / Core::IndependentKernels().size() % 3);
}

// Puts the chosen kernels in force for the life of the object.
class TKernel {
 public:
  explicit TKernel(std::uint8_t Choice) : FPolicy(KernelPolicy()), FKernel(KernelFor(Choice)) {
    SetKernelPolicy(PolicyFor(Choice));
    Require(FKernel.Engaged(), "kernel engaged");
  }
  ~TKernel() { SetKernelPolicy(FPolicy); }
  TKernel(const TKernel&) = delete;
  TKernel& operator=(const TKernel&) = delete;

 private:
  TKernelPolicy FPolicy;
  Core::ScopedKernel FKernel;
};

}  // namespace Twofish::Fuzz

// Resolves production's choice before any input forces one, and says it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string Names;
  for (const auto& P : Twofish::Core::IndependentKernels()) Names += " " + std::string(P.Name);
  std::fprintf(stderr, "kernels:%s; production: %s\n", Names.c_str(),
               std::string(Twofish::Core::Selected().Independent->Name).c_str());
  return 0;
}
