// The --key-env value, taken by main before the command opens, reads or
// waits on anything: from then on /proc/PID/environ shows the variable empty,
// even to a process that opened that file before the command could refuse
// it. The moments from exec to main are the environment's own and cannot be
// closed from here; --key-file has none.
#pragma once

#include <string>

#include "cli/secrets/Secret.h"

namespace Twofish::Cli {

// Looks for --key-env NAME and --key-env=NAME (and --passphrase-env) among
// the words before a lone "--", copies the value of each variable named into storage of its own and
// blanks it where it lies. Allocates nothing and reads no file.
void TakeKeyEnvironment(int Argc, char** Argv) noexcept;

// The value taken for Name, moved into Key: true when main took one.
// TooLong says it did not fit a key.
bool TakenKeyEnvironment(const std::string& Name, TSecret& Key, bool& TooLong) noexcept;

// Forgets a value taken, wiping it.
void ForgetKeyEnvironment() noexcept;

}  // namespace Twofish::Cli
