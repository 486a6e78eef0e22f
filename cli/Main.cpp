// twofish: the command-line front of the TTwofish component.
#include <cstdio>
#include <exception>

#include "Cleanup.h"
#include "CommandLine.h"
#include "Commands.h"
#include "Errors.h"

namespace {

using namespace Twofish::Cli;

int Run(const TOptions& Options) {
  switch (Options.Command) {
    case TCommand::Encrypt:
    case TCommand::Decrypt:
      return RunCrypt(Options);
    case TCommand::Mac:
      return RunMac(Options);
    case TCommand::Encode:
    case TCommand::Decode:
      return RunCodec(Options);
    case TCommand::SelfTest:
      return RunSelfTest();
  }
  return 1;
}

// One line, whatever went wrong; no message here ever holds key bytes.
void Report(const char* Message) { std::fprintf(stderr, "twofish: %s\n", Message); }

}  // namespace

int main(int Argc, char** Argv) {
  InstallSignalCleanup();
  try {
    int Status = 0;
    const auto Options = ParseCommandLine(Argc, Argv, Status);
    return Options ? Run(*Options) : Status;
  } catch (const EUsage& E) {
    Report(E.what());
    return 2;
  } catch (const std::exception& E) {
    Report(E.what());
    return 1;
  }
}
