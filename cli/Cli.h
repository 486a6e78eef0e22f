// The command as a function: what main runs, and what a test or fuzz harness
// can call in the same process, as often as it likes.
#pragma once

namespace Twofish::Cli {

// Parses the arguments, runs the subcommand and returns the exit status: 0
// done, 1 failed, 2 wrong usage. It never exits the process, installs no
// signal handler and leaves the core-dump setting alone (main does those),
// keeps no state from one call to the next, and asks for a key on the
// terminal only when standard input is one.
int Run(int Argc, char** Argv);

}  // namespace Twofish::Cli
