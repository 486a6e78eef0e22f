/*
 * Opens the input and keeps its fstat result from that moment, against which CheckUnchanged later
 * compares the size. Only a descriptor opened here is closed here; standard input stays open.
 */
#include "cli/io/InputFile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "cli/Failures.h"

namespace Twofish::Cli {

namespace {

bool IsStandard(const std::string& Path) { return Path == "-"; }

int OpenInput(const std::string& Path) {
  if (IsStandard(Path)) return STDIN_FILENO;
  const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) ThrowSystemError("cannot open '" + Path + "'", errno);
  return Fd;
}

std::string NameOf(const std::string& Path) {
  return IsStandard(Path) ? "standard input" : "'" + Path + "'";
}

}  // namespace

TInput::TInput(const std::string& Path)
    : FOwned(!IsStandard(Path)), FStream(OpenInput(Path), NameOf(Path)) {
  if (fstat(FStream.Fd(), &FInfo) != 0) {
    // close may change errno, so the reason is saved first.
    const int Error = errno;
    // A constructor that throws runs no destructor for its object, so the descriptor must be
    // closed here.
    if (FOwned) close(FStream.Fd());
    ThrowSystemError("cannot open " + NameOf(Path), Error);
  }
  // Opening a directory read-only succeeds, so it is refused here rather than at the first read.
  if (S_ISDIR(FInfo.st_mode)) {
    if (FOwned) close(FStream.Fd());
    ThrowSystemError("cannot open " + NameOf(Path), EISDIR);
  }
}

void TInput::CheckUnchanged() const {
  // A pipe or device has no fixed size to compare.
  if (!S_ISREG(FInfo.st_mode)) return;
  struct stat Now {};
  if (fstat(FStream.Fd(), &Now) != 0) ThrowSystemError("cannot read " + FStream.Name(), errno);
  if (Now.st_size != FInfo.st_size)
    throw EFailure(FStream.Name() + " changed size while it was read");
}

TInput::~TInput() {
  if (FOwned) close(FStream.Fd());
}

}  // namespace Twofish::Cli
