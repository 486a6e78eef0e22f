/*
 * Draws an IV and ties the file that holds it to the run: the constructor creates, fills and syncs
 * the file, and the destructor unlinks it unless Keep came first. FMade limits that removal to a
 * name this object created.
 */
#include "cli/commands/NewIV.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include "cli/Failures.h"

namespace Twofish::Cli {

namespace {

constexpr std::size_t IVSize = 16;

void WriteWhole(int Fd, const std::string& Path, const std::vector<std::uint8_t>& IV) {
  std::size_t Done = 0;
  while (Done < IV.size()) {
    const ssize_t N = write(Fd, IV.data() + Done, IV.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) ThrowSystemError("cannot write IV file '" + Path + "'", errno);
    Done += static_cast<std::size_t>(N);
  }
  // A completed write may still sit in the system's cache; the sync has the IV pushed to storage
  // before the constructor returns.
  if (fsync(Fd) != 0) ThrowSystemError("cannot write IV file '" + Path + "'", errno);
}

}  // namespace

std::vector<std::uint8_t> RandomIV() {
  std::vector<std::uint8_t> IV(IVSize);
  std::size_t Have = 0;
  // A call may deliver fewer bytes than asked: after 10 of 16, the next asks for 6 at offset 10.
  while (Have < IV.size()) {
    const ssize_t N = getrandom(IV.data() + Have, IV.size() - Have, 0);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) ThrowSystemError("cannot draw a random IV", errno);
    Have += static_cast<std::size_t>(N);
  }
  return IV;
}

TNewIVFile::TNewIVFile(const std::string& Path, bool Force, const std::vector<std::uint8_t>& IV) : FPath(Path) {
  // O_EXCL makes the test for an existing name and the creation one step, so FMade is never set
  // for someone else's file.
  int Fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (Fd >= 0) {
    FMade = true;
  } else if (errno == EEXIST && Force) {
    // Without O_CREAT, a name that vanished since the first open fails here and is reported below.
    Fd = open(Path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  } else if (errno == EEXIST) {
    throw EFailure("IV file '" + Path + "' exists (use --force to replace it)");
  }
  if (Fd < 0) ThrowSystemError("cannot create IV file '" + Path + "'", errno);
  try {
    WriteWhole(Fd, Path, IV);
  } catch (...) {
    close(Fd);
    throw;
  }
  if (close(Fd) != 0) ThrowSystemError("cannot write IV file '" + Path + "'", errno);
}

TNewIVFile::~TNewIVFile() {
  if (FMade && !FKept) unlink(FPath.c_str());
}

}  // namespace Twofish::Cli
