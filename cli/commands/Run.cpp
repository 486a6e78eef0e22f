#include "cli/Cli.h"

#include <cstdio>
#include <cstring>
#include <exception>

#include <twofish/Twofish.h>

#include "cli/Failures.h"
#include "cli/commands/CommandLine.h"
#include "cli/commands/Commands.h"

namespace Twofish::Cli {

namespace {

int Dispatch(const TOptions& Options) {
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

// One line, whatever went wrong; no message here ever holds key bytes. The
// component's own messages get the option that mends them, where there is one.
void Report(const char* Message) {
  const bool NoIV = std::strcmp(Message, "Twofish: IV not set") == 0;
  std::fprintf(stderr, "twofish: %s%s\n", Message, NoIV ? " (a chained mode needs --iv or --iv-file)" : "");
}

// --kernels sets the process's kernel policy; a later call starts from the
// policy the caller had.
class TPolicyKept {
 public:
  TPolicyKept() : FPolicy(KernelPolicy()) {}
  ~TPolicyKept() { SetKernelPolicy(FPolicy); }
  TPolicyKept(const TPolicyKept&) = delete;
  TPolicyKept& operator=(const TPolicyKept&) = delete;

 private:
  TKernelPolicy FPolicy;
};

}  // namespace

int Run(int Argc, char** Argv, TKeyPrompt Prompt) {
  const TPolicyKept Kept;
  try {
    int Status = 0;
    auto Options = ParseCommandLine(Argc, Argv, Status);
    if (!Options) return Status;
    Options->Key.MayPrompt = Prompt == TKeyPrompt::Terminal;
    return Dispatch(*Options);
  } catch (const EUsage& E) {
    Report(E.what());
    return 2;
  } catch (const std::exception& E) {
    Report(E.what());
    return 1;
  } catch (...) {
    Report("unexpected failure");
    return 1;
  }
}

}  // namespace Twofish::Cli
