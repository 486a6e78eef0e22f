// Names that must not meet, refused as wrong usage before anything is opened
// or read: a FIFO that is both input and output would have the command read
// back its own output for ever, and an output (or a new IV file) that is the
// key or IV file, or the input, would be replaced by the very data that
// needed it.
#pragma once

#include <optional>
#include <string>

#include "cli/commands/Options.h"

namespace Twofish::Cli {

// Options.Input and Options.Output ("-" for standard input and output), the
// key file, IVFile and NewIVFile (--new-iv) are looked at where they lie,
// links followed, and nothing is opened.
void RequireNamesApart(const TOptions& Options, const std::optional<std::string>& IVFile,
                       const std::optional<std::string>& NewIVFile);

}  // namespace Twofish::Cli
