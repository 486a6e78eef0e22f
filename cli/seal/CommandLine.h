// The subcommands seal, open and keygen on the command line.
#pragma once

#include "cli/commands/Options.h"

namespace CLI {
class App;
}

namespace Twofish::Cli::Seal {

CLI::App* AddSeal(CLI::App& App, TOptions& Options);
CLI::App* AddOpen(CLI::App& App, TOptions& Options);
CLI::App* AddKeygen(CLI::App& App, TOptions& Options);

}  // namespace Twofish::Cli::Seal
