// Keeping key material out of core files and out of other processes' reach.
#pragma once

namespace Twofish::Cli {

// No core file for this process, and no ptrace attach or /proc/PID/mem read
// by other processes of the same user. Best effort: a failure is not fatal.
void DisableCoreDumps() noexcept;

// The process that traces this one (TracerPid in /proc/self/status), or 0:
// one attached before DisableCoreDumps could stop it stays attached, and sees
// every key read. 0 too when /proc cannot tell.
long TracerPid() noexcept;

}  // namespace Twofish::Cli
