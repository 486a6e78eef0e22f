#include "cli/io/OutputFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/Failures.h"
#include "cli/io/SignalCleanup.h"

namespace Twofish::Cli {

namespace {

bool IsStandard(const std::string& Path) { return Path == "-"; }

std::string FolderOf(const std::string& Path) {
  const auto Slash = Path.find_last_of('/');
  if (Slash == std::string::npos) return ".";
  return Slash == 0 ? "/" : Path.substr(0, Slash);
}

std::string BaseOf(const std::string& Path) {
  const auto Slash = Path.find_last_of('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

bool SameFile(const struct stat& A, const struct stat& B) { return A.st_dev == B.st_dev && A.st_ino == B.st_ino; }

std::string RealPath(const std::string& Path) {
  char Resolved[PATH_MAX];
  if (realpath(Path.c_str(), Resolved) == nullptr) return {};
  return Resolved;
}

// The links of the chain that starts at Path, Path first: a name stands for
// the command's standard output when it is descriptor 1 in our own /proc
// folder, however it is reached (/dev/stdout, /dev/fd/1, /proc/self/fd/1).
bool NamesStandardOutput(std::string Path) {
  const std::string OwnFds = "/proc/" + std::to_string(getpid()) + "/fd";
  for (int Hop = 0; Hop < 40; ++Hop) {
    if (BaseOf(Path) == "1" && RealPath(FolderOf(Path)) == OwnFds) return true;
    char Next[PATH_MAX];
    const ssize_t N = readlink(Path.c_str(), Next, sizeof Next - 1);
    if (N <= 0) return false;
    Next[N] = '\0';
    Path = Next[0] == '/' ? std::string(Next) : FolderOf(Path) + "/" + Next;
  }
  return false;
}

mode_t Umask() {
  const mode_t Mask = umask(0);
  umask(Mask);
  return Mask;
}

// A new file is no more open than the input, and never executable.
mode_t NewFileMode(const TInput& Input) {
  const struct stat& In = Input.Info();
  const mode_t From = S_ISREG(In.st_mode) ? In.st_mode : 0666;
  return From & 0666 & ~Umask();
}

// A rename is durable only once the folder that holds the name is on disk.
void SyncFolder(const std::string& Folder) {
  const int Fd = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) return;
  fsync(Fd);
  close(Fd);
}

}  // namespace

TOutput::TOutput(const std::string& Path, bool Force, const TInput& Input) : FPath(Path), FForce(Force) {
  if (IsStandard(Path) || NamesStandardOutput(Path)) {
    UseStandardOutput(Input);
    return;
  }
  CheckTarget(Input);
  if (FTarget.empty())
    OpenInPlace();
  else
    CreateTemporary();
}

TOutput::~TOutput() {
  if (FOwnedFd && FFd >= 0) close(FFd);
  if (FTempPath.empty()) return;
  unlink(FTempPath.c_str());
  SetTemporaryFile(nullptr);
}

bool TOutput::IsTerminal() const { return FTempPath.empty() && isatty(FStream->Fd()); }

void TOutput::UseStandardOutput(const TInput& Input) {
  // "twofish encrypt f >>f" would read what it has just written.
  struct stat Info {};
  if (fstat(STDOUT_FILENO, &Info) == 0 && S_ISREG(Info.st_mode) && SameFile(Info, Input.Info()))
    throw EFailure("input and output are the same file");
  FStream.emplace(STDOUT_FILENO, "standard output");
}

void TOutput::OpenInPlace() {
  FFd = open(FPath.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (FFd < 0) ThrowSystemError("cannot write '" + FPath + "'", errno);
  FOwnedFd = true;
  // What was opened is what was looked at, not a file put there since.
  struct stat Info {};
  if (fstat(FFd, &Info) != 0) ThrowSystemError("cannot write '" + FPath + "'", errno);
  if (!S_ISFIFO(Info.st_mode) && !S_ISCHR(Info.st_mode))
    throw EFailure("cannot write '" + FPath + "': it changed while it was opened");
  FStream.emplace(FFd, "'" + FPath + "'");
}

// Sets FTarget to the regular file to create or replace, or leaves it empty
// for a FIFO or device written in place.
void TOutput::CheckTarget(const TInput& Input) {
  const std::string Cannot = "cannot write '" + FPath + "'";
  struct stat Info {};
  if (lstat(FPath.c_str(), &Info) != 0) {
    if (errno != ENOENT) ThrowSystemError(Cannot, errno);
    FTarget = FPath;
    FMode = NewFileMode(Input);
    return;
  }
  if (S_ISLNK(Info.st_mode) && stat(FPath.c_str(), &Info) != 0) {
    if (errno == ENOENT) throw EFailure(Cannot + ": it is a link to a file that does not exist");
    ThrowSystemError(Cannot, errno);
  }
  if (S_ISFIFO(Info.st_mode) || S_ISCHR(Info.st_mode)) return;
  if (S_ISBLK(Info.st_mode)) throw EFailure(Cannot + ": it is a block device");
  if (S_ISSOCK(Info.st_mode)) throw EFailure(Cannot + ": it is a socket");
  if (S_ISDIR(Info.st_mode)) ThrowSystemError(Cannot, EISDIR);
  if (!S_ISREG(Info.st_mode)) throw EFailure(Cannot + ": it is not a regular file");
  if (SameFile(Info, Input.Info())) throw EFailure("input and output are the same file");
  if (!FForce) throw EFailure("output file '" + FPath + "' exists (use --force to replace it)");
  // A link is kept: the file it names is the one replaced.
  FTarget = RealPath(FPath);
  if (FTarget.empty()) ThrowSystemError(Cannot, errno);
  FMode = Info.st_mode & 0777;
}

// The temporary name is short, so it fits wherever the target's name fits,
// and easy to recognise should a killed run leave it behind.
void TOutput::CreateTemporary() {
  std::string Template = FolderOf(FTarget) + "/.twofish-XXXXXX";
  std::vector<char> Name(Template.begin(), Template.end());
  Name.push_back('\0');
  FFd = mkostemp(Name.data(), O_CLOEXEC);
  if (FFd < 0) ThrowSystemError("cannot create a temporary file in '" + FolderOf(FTarget) + "'", errno);
  FOwnedFd = true;
  FTempPath = Name.data();
  SetTemporaryFile(FTempPath.c_str());
  FStream.emplace(FFd, "'" + FPath + "'");
}

void TOutput::Commit() {
  const std::string Cannot = "cannot write '" + FPath + "'";
  if (FTempPath.empty()) {
    if (!FOwnedFd) return;
    const int Closed = close(FFd);
    FFd = -1;
    if (Closed != 0) ThrowSystemError(Cannot, errno);
    return;
  }
  if (fchmod(FFd, FMode) != 0) ThrowSystemError(Cannot, errno);
  if (fsync(FFd) != 0) ThrowSystemError(Cannot, errno);
  const int Closed = close(FFd);
  FFd = -1;
  if (Closed != 0) ThrowSystemError(Cannot, errno);
  Publish();
  SyncFolder(FolderOf(FTarget));
  FTempPath.clear();
  SetTemporaryFile(nullptr);
}

// Without --force the new name is made with link, which fails rather than
// replace a file that appeared while the command ran.
void TOutput::Publish() {
  const std::string Cannot = "cannot write '" + FPath + "'";
  if (!FForce) {
    if (link(FTempPath.c_str(), FTarget.c_str()) == 0) {
      unlink(FTempPath.c_str());
      return;
    }
    if (errno == EEXIST) throw EFailure("output file '" + FPath + "' exists (use --force to replace it)");
    // Some file systems have no hard links; the check made at the start stands.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) ThrowSystemError(Cannot, errno);
  }
  if (rename(FTempPath.c_str(), FTarget.c_str()) != 0) ThrowSystemError(Cannot, errno);
}

}  // namespace Twofish::Cli
