// twofish: the command-line front of the TTwofish component.
#include "cli/Cli.h"
#include "cli/io/SignalCleanup.h"
#include "cli/secrets/CoreDumps.h"
#include "cli/secrets/EarlyKey.h"

int main(int Argc, char** Argv) {
  // The live subkeys must never reach a core file or another process; done
  // first, before any key is read. Then the --key-env value is taken and
  // blanked, before the command opens, reads or waits on anything.
  Twofish::Cli::DisableCoreDumps();
  Twofish::Cli::TakeKeyEnvironment(Argc, Argv);
  Twofish::Cli::InstallSignalCleanup();
  return Twofish::Cli::Run(Argc, Argv, Twofish::Cli::TKeyPrompt::Terminal);
}
