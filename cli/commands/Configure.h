// What the options set up for a subcommand: the cipher and the progress line.
#pragma once

#include <twofish/Twofish.h>

#include "cli/commands/Options.h"
#include "cli/io/FdStream.h"
#include "cli/io/Progress.h"

namespace Twofish::Cli {

// Key size and mode first, since the key schedule reads the key size; then
// the key (asked twice when ConfirmKey) and the IV.
void Configure(TTwofish& Cipher, const TOptions& Options, bool ConfirmKey);

// Shown for a large input while standard error is a terminal.
TProgress MakeProgress(const TOptions& Options, TFdStream& Source);

}  // namespace Twofish::Cli
