// The command as a function: what main runs, and what a test or fuzz harness
// can call in the same process, as often as it likes.
#pragma once

#include <cstdint>

namespace Twofish::Cli {

// Whether a run without --key-file or --key-env may ask for the key on the
// controlling terminal. The command itself does; a harness in the same
// process must never block on a prompt.
enum class TKeyPrompt : std::uint8_t { Never, Terminal };

// Parses the arguments, runs the subcommand and returns the exit status: 0
// done, 1 failed, 2 wrong usage. It never exits the process, installs no
// signal handler and leaves the core-dump setting alone (main does those),
// keeps no state from one call to the next, and asks for a key on the
// controlling terminal only when Prompt allows it.
int Run(int Argc, char** Argv, TKeyPrompt Prompt = TKeyPrompt::Never);

}  // namespace Twofish::Cli
