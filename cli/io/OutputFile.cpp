#include "cli/io/OutputFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include <fcntl.h>
#include <stdlib.h>
#include <linux/magic.h>
#include <sys/random.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "cli/io/SignalCleanup.h"
#include "cli/Failures.h"
#include "cli/Quoted.h"

namespace Twofish::Cli {

namespace {

// Past this many links in a row the name is taken for a loop, as the kernel does.
constexpr int MostLinks = 40;

bool IsStandard(const std::string& Path) { return Path == "-"; }

// The folder part and the final name. A name that ends in '/' stands for
// the folder itself, which then is what the final name "." is checked as.
std::pair<std::string, std::string> Split(const std::string& Path) {
  const auto Slash = Path.find_last_of('/');
  if (Slash == std::string::npos) return {".", Path};
  std::string Folder = Slash == 0 ? "/" : Path.substr(0, Slash);
  std::string Base = Path.substr(Slash + 1);
  return {std::move(Folder), Base.empty() ? "." : std::move(Base)};
}

std::string FolderOf(const std::string& Path) { return Split(Path).first; }
std::string BaseOf(const std::string& Path) { return Path.substr(Path.find_last_of('/') + 1); }

bool SameFile(const struct stat& A, const struct stat& B) { return A.st_dev == B.st_dev && A.st_ino == B.st_ino; }

std::string RealPath(const std::string& Path) {
  char Resolved[PATH_MAX];
  if (realpath(Path.c_str(), Resolved) == nullptr) return {};
  return Resolved;
}

// The links of the chain that starts at Path, Path first: a name stands for
// the command's standard output when it is descriptor 1 in our own /proc
// folder, however it is reached (/dev/stdout, /dev/fd/1, /proc/self/fd/1).
// Taken at its word: a name swapped for another here makes the output
// standard output, which the caller chose anyway.
bool NamesStandardOutput(std::string Path) {
  const std::string OwnFds = "/proc/" + std::to_string(getpid()) + "/fd";
  for (int Hop = 0; Hop < MostLinks; ++Hop) {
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

// A key is for its owner alone, whatever the umask and whatever file it replaces.
constexpr mode_t PrivateMode = 0600;

// A new file is no more open than the input, and never executable.
mode_t NewFileMode(const TInput& Input) {
  const struct stat& In = Input.Info();
  const mode_t From = S_ISREG(In.st_mode) ? In.st_mode : 0666;
  return From & 0666 & ~Umask();
}

int OpenFolder(int From, const std::string& Folder) {
  int Fd = -1;
  do {
    Fd = openat(From, Folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  } while (Fd < 0 && errno == EINTR);
  return Fd;
}

// The kernel's protected_symlinks rule, which reading a link ourselves would
// bypass: in a sticky folder anyone may write to, a link is followed only
// when its owner is the caller or the folder's owner.
bool MayFollow(int Folder, const struct stat& Link) {
  struct stat Info {};
  if (fstat(Folder, &Info) != 0) return false;
  const bool Shared = (Info.st_mode & S_ISVTX) != 0 && (Info.st_mode & S_IWOTH) != 0;
  return !Shared || Link.st_uid == geteuid() || Link.st_uid == Info.st_uid;
}

// A descriptor's entry in /proc (/dev/fd/N, /proc/self/fd/N) names a pipe
// or socket by no path ("pipe:[1234]"): only opening through it reaches what
// it stands for.
bool IsProcFolder(int Folder) {
  struct statfs Info {};
  return fstatfs(Folder, &Info) == 0 && Info.f_type == PROC_SUPER_MAGIC;
}

std::string ReadLink(int Folder, const std::string& Base, const std::string& Cannot) {
  char Target[PATH_MAX];
  const ssize_t N = readlinkat(Folder, Base.c_str(), Target, sizeof Target);
  if (N < 0) ThrowSystemError(Cannot, errno);
  if (N == 0 || static_cast<std::size_t>(N) == sizeof Target) ThrowSystemError(Cannot, ENAMETOOLONG);
  return std::string(Target, static_cast<std::size_t>(N));
}

// A rename is durable only once the folder that holds the name is on disk.
void SyncFolder(int Folder) {
  const int Fd = openat(Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) return;
  fsync(Fd);
  close(Fd);
}

// ".twofish-" and six letters or digits: short, so it fits wherever the
// final name fits, and easy to recognise should a killed run leave it.
std::string TemporaryName() {
  static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char Random[6] = {};
  if (getrandom(Random, sizeof Random, 0) != static_cast<ssize_t>(sizeof Random))
    for (auto& R : Random) R = static_cast<unsigned char>(std::rand());
  std::string Name = ".twofish-";
  for (const unsigned char R : Random) Name += Letters[R % (sizeof Letters - 1)];
  return Name;
}

}  // namespace

TOutput::TOutput(const std::string& Path, bool Force, const TInput& Input)
    : FPath(Path), FCannot("cannot write " + Quoted(Path)), FForce(Force) {
  Open(&Input);
}

TOutput::TOutput(const std::string& Path, bool Force, TPrivate)
    : FPath(Path), FCannot("cannot write " + Quoted(Path)), FForce(Force), FPrivate(true) {
  Open(nullptr);
}

void TOutput::Open(const TInput* Input) {
  if (IsStandard(FPath) || NamesStandardOutput(FPath)) {
    UseStandardOutput(Input);
    return;
  }
  try {
    Resolve();
    Check(Input);
    if (FExists && (S_ISFIFO(FInfo.st_mode) || S_ISCHR(FInfo.st_mode)))
      OpenInPlace();
    else
      CreateTemporary();
  } catch (...) {
    DropTemporary();
    if (FFolder >= 0) close(FFolder);
    FFolder = -1;
    throw;
  }
}

TOutput::~TOutput() {
  if (FOwnedFd && FFd >= 0) close(FFd);
  DropTemporary();
  if (FFolder >= 0) close(FFolder);
}

bool TOutput::IsTerminal() const { return FTempName.empty() && isatty(FStream->Fd()); }

void TOutput::UseStandardOutput(const TInput* Input) {
  // "twofish encrypt f >>f" would read what it has just written.
  struct stat Info {};
  if (fstat(STDOUT_FILENO, &Info) == 0 && S_ISREG(Info.st_mode) && Input != nullptr &&
      SameFile(Info, Input->Info()))
    throw EFailure("input and output are the same file");
  FStream.emplace(STDOUT_FILENO, "standard output");
}

// Sets FFolder and FBase to the final name, links followed, and FExists and
// FInfo to what that name holds.
void TOutput::Resolve() {
  auto [Folder, Base] = Split(FPath);
  FFolder = OpenFolder(AT_FDCWD, Folder);
  if (FFolder < 0) ThrowSystemError(FCannot, errno);
  FBase = std::move(Base);
  for (int Hop = 0;; ++Hop) {
    if (Hop == MostLinks) ThrowSystemError(FCannot, ELOOP);
    if (fstatat(FFolder, FBase.c_str(), &FInfo, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) ThrowSystemError(FCannot, errno);
      if (Hop > 0) throw EFailure(FCannot + ": it is a link to a file that does not exist");
      FExists = false;
      return;
    }
    FExists = true;
    if (!S_ISLNK(FInfo.st_mode)) return;
    if (!MayFollow(FFolder, FInfo))
      throw EFailure(FCannot + ": it is a link in a sticky folder that others may write to, owned by neither " +
                     "you nor the folder's owner (the protected_symlinks rule)");
    const std::string Target = ReadLink(FFolder, FBase, FCannot);
    if (Target[0] != '/' && IsProcFolder(FFolder)) {
      if (fstatat(FFolder, FBase.c_str(), &FInfo, 0) != 0) ThrowSystemError(FCannot, errno);
      FThrough = true;
      return;
    }
    auto [TargetFolder, TargetBase] = Split(Target);
    const int Next = OpenFolder(Target[0] == '/' ? AT_FDCWD : FFolder, TargetFolder);
    if (Next < 0 && errno == ENOENT) throw EFailure(FCannot + ": it is a link to a file that does not exist");
    if (Next < 0) ThrowSystemError(FCannot, errno);
    close(FFolder);
    FFolder = Next;
    FBase = std::move(TargetBase);
  }
}

void TOutput::Check(const TInput* Input) {
  if (!FExists) {
    FMode = Input != nullptr ? NewFileMode(*Input) : PrivateMode;
    return;
  }
  const mode_t Type = FInfo.st_mode;
  if (S_ISFIFO(Type) || S_ISCHR(Type)) return;
  if (FThrough) throw EFailure(FCannot + ": it names a descriptor that is not a pipe or a device");
  if (S_ISBLK(Type)) throw EFailure(FCannot + ": it is a block device");
  if (S_ISSOCK(Type)) throw EFailure(FCannot + ": it is a socket");
  if (S_ISDIR(Type)) ThrowSystemError(FCannot, EISDIR);
  if (!S_ISREG(Type)) throw EFailure(FCannot + ": it is not a regular file");
  if (Input != nullptr && SameFile(FInfo, Input->Info())) throw EFailure("input and output are the same file");
  if (!FForce) throw EFailure("output file " + Quoted(FPath) + " exists (use --force to replace it)");
  FMode = FPrivate ? PrivateMode : Type & 0777;
}

void TOutput::OpenInPlace() {
  do {
    FFd = openat(FFolder, FBase.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (FThrough ? 0 : O_NOFOLLOW));
  } while (FFd < 0 && errno == EINTR);
  if (FFd < 0) ThrowSystemError(FCannot, errno);
  FOwnedFd = true;
  // What was opened is what was looked at, not a file put there since.
  struct stat Info {};
  if (fstat(FFd, &Info) != 0) ThrowSystemError(FCannot, errno);
  if (!SameFile(Info, FInfo) || (!S_ISFIFO(Info.st_mode) && !S_ISCHR(Info.st_mode)))
    throw EFailure(FCannot + ": it changed while it was opened");
  FStream.emplace(FFd, Quoted(FPath));
}

// Made and recorded for the signal handler with the signals held, so that
// no signal finds the one without the other.
void TOutput::CreateTemporary() {
  for (int Attempt = 0; Attempt < 100 && FFd < 0; ++Attempt) {
    const TSignalsHeld Held;
    std::string Name = TemporaryName();
    FFd = openat(FFolder, Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (FFd < 0 && (errno == EEXIST || errno == EINTR)) continue;
    if (FFd < 0) ThrowSystemError("cannot create a temporary file beside " + Quoted(FPath), errno);
    FTempName = std::move(Name);
    SetTemporaryFile(FFolder, FTempName.c_str());
  }
  if (FFd < 0) ThrowSystemError("cannot create a temporary file beside " + Quoted(FPath), EEXIST);
  FOwnedFd = true;
  FStream.emplace(FFd, Quoted(FPath));
}

void TOutput::DropTemporary() noexcept {
  if (FTempName.empty()) return;
  const TSignalsHeld Held;
  unlinkat(FFolder, FTempName.c_str(), 0);
  SetTemporaryFile(-1, nullptr);
  FTempName.clear();
}

void TOutput::Commit() {
  if (FTempName.empty()) {
    if (!FOwnedFd) return;
    const int Closed = close(FFd);
    FFd = -1;
    if (Closed != 0) ThrowSystemError(FCannot, errno);
    return;
  }
  if (fchmod(FFd, FMode) != 0) ThrowSystemError(FCannot, errno);
  if (fsync(FFd) != 0) ThrowSystemError(FCannot, errno);
  const int Closed = close(FFd);
  FFd = -1;
  if (Closed != 0) ThrowSystemError(FCannot, errno);
  Publish();
  SyncFolder(FFolder);
}

void TOutput::Publish() {
  const TSignalsHeld Held;
  if (FExists)
    PublishOver();
  else
    PublishNew();
  SetTemporaryFile(-1, nullptr);
  FTempName.clear();
}

// The name was free when checked, and must still be: a file that appeared
// meanwhile was never looked at.
void TOutput::PublishNew() {
  if (renameat2(FFolder, FTempName.c_str(), FFolder, FBase.c_str(), RENAME_NOREPLACE) == 0) return;
  if (errno == EEXIST) {
    if (!FForce) throw EFailure("output file " + Quoted(FPath) + " exists (use --force to replace it)");
    throw EFailure(FCannot + ": a file appeared there while the command ran");
  }
  if (errno != EINVAL && errno != ENOSYS) ThrowSystemError(FCannot, errno);
  // A file system without the flag: a hard link fails rather than replace.
  if (linkat(FFolder, FTempName.c_str(), FFolder, FBase.c_str(), 0) == 0) {
    unlinkat(FFolder, FTempName.c_str(), 0);
    return;
  }
  if (errno == EEXIST) throw EFailure(FCannot + ": a file appeared there while the command ran");
  // Nor hard links: the check made at the start stands.
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) ThrowSystemError(FCannot, errno);
  if (renameat(FFolder, FTempName.c_str(), FFolder, FBase.c_str()) != 0) ThrowSystemError(FCannot, errno);
}

// The rename goes over the name only while it holds the file checked. The
// rename replaces the name itself, never what a link put there names.
void TOutput::PublishOver() {
  struct stat Now {};
  if (fstatat(FFolder, FBase.c_str(), &Now, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(Now.st_mode) ||
      !SameFile(Now, FInfo))
    throw EFailure(FCannot + ": it changed while the command ran");
  if (renameat(FFolder, FTempName.c_str(), FFolder, FBase.c_str()) != 0) ThrowSystemError(FCannot, errno);
}

}  // namespace Twofish::Cli
