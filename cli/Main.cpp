// twofish: the command-line front of the TTwofish component.
#include "Cleanup.h"
#include "Cli.h"
#include "CoreDumps.h"

int main(int Argc, char** Argv) {
  // The live subkeys must never reach a core file; done first, before any key is read.
  Twofish::Cli::DisableCoreDumps();
  Twofish::Cli::InstallSignalCleanup();
  return Twofish::Cli::Run(Argc, Argv, Twofish::Cli::TKeyPrompt::Terminal);
}
