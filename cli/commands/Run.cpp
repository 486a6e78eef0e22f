#include "cli/Cli.h"

#include <cstdio>
#include <exception>
#include <string_view>

#include <twofish/Messages.h>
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
// component's own messages lose their prefix, since the line has one.
void Report(std::string_view Message) {
  const std::string_view Text = Messages::WithoutPrefix(Message);
  std::fprintf(stderr, "twofish: %.*s\n", static_cast<int>(Text.size()), Text.data());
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
  } catch (const EKeyError& E) {
    // A key or IV the options did not give is wrong usage, like the rest.
    Report(E.what());
    return E.Message() == Messages::IVNotSet ? 2 : 1;
  } catch (const std::exception& E) {
    Report(E.what());
    return 1;
  } catch (...) {
    Report("unexpected failure");
    return 1;
  }
}

}  // namespace Twofish::Cli
