// The command line: subcommands, options and help texts.
#pragma once

#include <optional>

#include "cli/commands/Options.h"

namespace CLI {
class App;
}

namespace Twofish::Cli {

// Parses the arguments. Help and version requests are answered here and give
// an exit status; so does wrong usage, after a one-line message.
std::optional<TOptions> ParseCommandLine(int Argc, char** Argv, int& ExitStatus);

// The positional INPUT, and OUTPUT with --force, as the file subcommands take them.
void AddInput(CLI::App& Sub, TOptions& Options);
void AddOutput(CLI::App& Sub, TOptions& Options);

}  // namespace Twofish::Cli
