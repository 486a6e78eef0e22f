// The command line: subcommands, options and help texts.
#pragma once

#include <optional>

#include "cli/commands/Options.h"

namespace Twofish::Cli {

// Parses the arguments. Help and version requests are answered here and give
// an exit status; so does wrong usage, after a one-line message.
std::optional<TOptions> ParseCommandLine(int Argc, char** Argv, int& ExitStatus);

}  // namespace Twofish::Cli
