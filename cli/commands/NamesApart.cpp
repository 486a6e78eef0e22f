#include "cli/commands/NamesApart.h"

#include <sys/stat.h>
#include <unistd.h>

#include "cli/Failures.h"
#include "cli/Quoted.h"

namespace Twofish::Cli {

namespace {

// What Name is, "-" being the standard descriptor Standard; nothing for a
// name that does not exist (yet).
std::optional<struct stat> Identify(const std::string& Name, int Standard) {
  struct stat Info {};
  const int Failed = Name == "-" ? fstat(Standard, &Info) : stat(Name.c_str(), &Info);
  if (Failed != 0) return std::nullopt;
  return Info;
}

bool Same(const struct stat& A, const struct stat& B) { return A.st_dev == B.st_dev && A.st_ino == B.st_ino; }

std::string OutputName(const std::string& Name) { return Name == "-" ? "standard output" : Quoted(Name); }

// The files a run reads from before it writes: none may be where it writes.
void RequireNotWritten(const std::string& What, const struct stat& Written, const TOptions& Options,
                       const std::optional<std::string>& IVFile) {
  const std::pair<const char*, const std::string*> Needed[] = {{"--key-file", &Options.Key.File},
                                                               {"--iv-file", IVFile ? &*IVFile : nullptr}};
  for (const auto& [Option, Name] : Needed) {
    if (Name == nullptr || Name->empty()) continue;
    const auto Secret = Identify(*Name, -1);
    if (Secret && Same(*Secret, Written))
      throw EUsage(What + " is the file of " + Option + " " + Quoted(*Name) +
                   ": writing it would destroy what the run needs");
  }
}

}  // namespace

void RequireNamesApart(const TOptions& Options, const std::optional<std::string>& IVFile,
                       const std::optional<std::string>& NewIVFile) {
  if (NewIVFile && !NewIVFile->empty()) {
    if (const auto NewIV = Identify(*NewIVFile, -1)) {
      RequireNotWritten("--new-iv " + Quoted(*NewIVFile), *NewIV, Options, IVFile);
      const auto Input = Identify(Options.Input, STDIN_FILENO);
      const auto Output = Identify(Options.Output, STDOUT_FILENO);
      if ((Input && Same(*Input, *NewIV)) || (Output && Same(*Output, *NewIV)))
        throw EUsage("--new-iv " + Quoted(*NewIVFile) + " is INPUT or OUTPUT: the IV needs a file of its own");
    }
  }
  const auto Output = Identify(Options.Output, STDOUT_FILENO);
  // A character device (a terminal, /dev/null) takes what it is given and
  // gives back nothing of it.
  if (!Output || S_ISCHR(Output->st_mode)) return;
  const auto Input = Identify(Options.Input, STDIN_FILENO);
  if (Input && S_ISFIFO(Output->st_mode) && Same(*Input, *Output))
    throw EUsage("INPUT and OUTPUT are the same FIFO (" + OutputName(Options.Output) +
                 "): the command would read back what it writes");
  RequireNotWritten("OUTPUT " + OutputName(Options.Output), *Output, Options, IVFile);
}

}  // namespace Twofish::Cli
