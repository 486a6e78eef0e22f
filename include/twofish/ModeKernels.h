/// @file
/// Which kernels the modes beyond the component run on, and a check of each.
///
/// A mode's work has parts: the cipher's blocks, independent (CTR, GCM, OCB,
/// XTS) or chained (CMAC, and the blocks OCB and XTS must have one at a
/// time), the making of counter blocks (CTR, GCM), GCM's hash, and the
/// whitening of OCB's and XTS's blocks with offsets or tweaks. The cipher's
/// blocks run on the kernel that the policy (KernelPolicy.h) picks for that
/// kind of work; every counter, GHASH and whitening kernel is constant time,
/// so every policy takes the fastest.
#pragma once

#include <string_view>
#include <vector>

#include <twofish/Export.h>
#include <twofish/KernelPolicy.h>

namespace Twofish {

/// One kernel of one part of a mode's work, as the library names it.
struct TModeKernelInfo {
  /// The mode: "CTR", "GCM", "CMAC", "OCB" or "XTS".
  std::string_view Mode;
  /// The part: "independent" or "chained" (the cipher's blocks), "counter"
  /// (counter blocks and the keystream's addition), "GHASH" or "whitening"
  /// (XTS's tweaks, the adding of offsets or tweaks, OCB's sums).
  std::string_view Part;
  /// The kernel's name, as `twofish --version` shows it.
  std::string_view Kernel;
  /// No load address and no branch depends on the key or the data.
  bool ConstantTime;
};

/// One entry per mode and part, under the policy in force.
TWOFISH_API std::vector<TModeKernelInfo> ModeKernelsInUse();
/// One entry per mode and part, as Policy would pick them on this CPU.
TWOFISH_API std::vector<TModeKernelInfo> ModeKernelsUnder(TKernelPolicy Policy);

/// Every kernel this CPU offers each mode, part by part.
TWOFISH_API std::vector<TModeKernelInfo> OfferedModeKernels();

/// Runs the mode with that kernel for that part (the others as the default
/// policy picks them) over known answers, and over messages of many lengths
/// against the reference kernels. False when it gives other bytes, or when
/// this CPU does not offer it.
TWOFISH_API bool CheckModeKernel(const TModeKernelInfo& Kernel);

}  // namespace Twofish
