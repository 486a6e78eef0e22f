// Keeping key material out of core files and out of other processes' reach.
#pragma once

namespace Twofish::Cli {

// No core file for this process, and no ptrace attach or /proc/PID/mem read
// by other processes of the same user. Best effort: a failure is not fatal.
void DisableCoreDumps() noexcept;

}  // namespace Twofish::Cli
