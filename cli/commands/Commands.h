// The subcommands; each returns the exit status or raises.
#pragma once

#include "cli/commands/Options.h"

namespace Twofish::Cli {

int RunCrypt(const TOptions& Options);
int RunMac(const TOptions& Options);
int RunCodec(const TOptions& Options);
int RunSelfTest();

}  // namespace Twofish::Cli
