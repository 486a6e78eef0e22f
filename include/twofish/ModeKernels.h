// Which kernels the modes beyond the component run on, and a check of each.
//
// A mode's work has parts: the cipher's blocks, independent (CTR, GCM, OCB,
// XTS) or chained (CMAC, and the blocks OCB and XTS must have one at a time),
// the making of counter blocks (CTR, GCM), GCM's hash, and the whitening of
// OCB's and XTS's blocks with offsets or tweaks.
// The cipher's blocks run on the kernel that the policy (KernelPolicy.h)
// picks for that kind of work; every counter and GHASH kernel is constant
// time, so every policy takes the fastest.
#pragma once

#include <string_view>
#include <vector>

#include "Export.h"
#include "KernelPolicy.h"

namespace Twofish {

struct TModeKernelInfo {
  std::string_view Mode;    // "CTR", "GCM", "CMAC", "OCB", "XTS"
  std::string_view Part;    // "independent" or "chained" (the cipher's blocks), "counter", "GHASH" or "whitening"
  std::string_view Kernel;  // the kernel's name
  // No load address and no branch depends on the key or the data.
  bool ConstantTime;
};

// One entry per mode and part: under the policy in force, or the one given.
TWOFISH_API std::vector<TModeKernelInfo> ModeKernelsInUse();
TWOFISH_API std::vector<TModeKernelInfo> ModeKernelsUnder(TKernelPolicy Policy);

// Every kernel this CPU offers each mode, part by part.
TWOFISH_API std::vector<TModeKernelInfo> OfferedModeKernels();

// Runs the mode with that kernel for that part (the others as the default
// policy picks them) over known answers, and over messages of many lengths
// against the reference kernels. False when it gives other bytes, or when
// this CPU does not offer it.
TWOFISH_API bool CheckModeKernel(const TModeKernelInfo& Kernel);

}  // namespace Twofish
