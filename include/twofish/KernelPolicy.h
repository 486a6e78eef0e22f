/// @file
/// Which kernels the library runs, for the whole process: a policy, and what
/// it picks on this CPU.
///
/// Every kernel gives the same bytes; they differ in speed and in whether
/// their time can depend on the key or the data. The policy is read once at
/// the start of each operation, so setting it from any thread at any time is
/// safe: work already running finishes on the kernels it started with.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include <twofish/Export.h>

namespace Twofish {

/// The process-wide choice of kernels.
enum class TKernelPolicy : std::uint8_t {
  /// Independent blocks as under ConstantTime where the CPU has a vector
  /// kernel for them, else the fastest; chained work on the tables.
  Default,
  /// Constant time for every kind of work this CPU can do so.
  ConstantTime,
  /// The fastest kernels, whatever they look up.
  Fastest,
};

/// The kinds of work that each have their own kernel.
enum class TKernelWork : std::uint8_t {
  /// Blocks that do not wait on one another: ECB, CBC and CFB decryption.
  Independent,
  /// Blocks that do, and single blocks: CBC and CFB encryption, OFB, the
  /// block operations and the CBC-MAC.
  Chained,
  /// The key schedule.
  KeySetup,
};

/// One kernel, as the library names and describes it.
struct TKernelInfo {
  /// Its name, as `twofish --version` shows it.
  std::string_view Name;
  /// The kind of work it does.
  TKernelWork Work;
  /// No load address and no branch depends on the key or the data.
  bool ConstantTime;
};

/// Sets the policy for every operation that starts from now on, in any thread.
TWOFISH_API void SetKernelPolicy(TKernelPolicy Policy) noexcept;
/// The policy in force; Default until set.
TWOFISH_API TKernelPolicy KernelPolicy() noexcept;

/// The kernel that work of that kind runs under the policy in force.
TWOFISH_API TKernelInfo KernelInUse(TKernelWork Work);
/// The kernel that work of that kind would run under Policy on this CPU.
TWOFISH_API TKernelInfo KernelUnder(TKernelPolicy Policy, TKernelWork Work);

/// Every kernel this CPU offers, kind by kind.
TWOFISH_API std::span<const TKernelInfo> OfferedKernels();

/// Runs one offered kernel over published answers and a few thousand blocks
/// or keys against the one-block reference. False when it gives other bytes,
/// or when this CPU does not offer it.
TWOFISH_API bool CheckKernel(const TKernelInfo& Kernel);

/// "default", "constant-time" or "fastest".
TWOFISH_API std::string_view PolicyName(TKernelPolicy Policy) noexcept;
/// The policy named Name (as PolicyName gives it) into Policy; false, and
/// Policy unchanged, for any other text.
TWOFISH_API bool PolicyFromName(std::string_view Name, TKernelPolicy& Policy) noexcept;

/// "independent", "chained" or "key setup".
TWOFISH_API std::string_view WorkName(TKernelWork Work) noexcept;

}  // namespace Twofish
