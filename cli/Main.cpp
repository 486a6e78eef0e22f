// twofish: the command-line front of the TTwofish component.
#include "cli/Cli.h"
#include "cli/io/SignalCleanup.h"
#include "cli/secrets/CoreDumps.h"

int main(int Argc, char** Argv) {
  // The live subkeys must never reach a core file; done first, before any key is read.
  Twofish::Cli::DisableCoreDumps();
  Twofish::Cli::InstallSignalCleanup();
  return Twofish::Cli::Run(Argc, Argv, Twofish::Cli::TKeyPrompt::Terminal);
}
