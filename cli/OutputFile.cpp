#include "OutputFile.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Cleanup.h"
#include "Errors.h"

namespace Twofish::Cli {

namespace {

bool IsStandard(const std::string& Path) { return Path.empty() || Path == "-"; }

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

mode_t DefaultMode() {
  const mode_t Mask = umask(0);
  umask(Mask);
  return 0666 & ~Mask;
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
  if (IsStandard(Path)) {
    // "twofish encrypt f >>f" would read what it has just written.
    struct stat Info {};
    if (fstat(STDOUT_FILENO, &Info) == 0 && S_ISREG(Info.st_mode) && SameFile(Info, Input.Info()))
      throw EFailure("input and output are the same file");
    FStream.emplace(STDOUT_FILENO, "standard output");
    return;
  }
  CheckTarget(Input);
  CreateTemporary();
}

TOutput::~TOutput() {
  if (FTempPath.empty()) return;
  if (FFd >= 0) close(FFd);
  unlink(FTempPath.c_str());
  SetTemporaryFile(nullptr);
}

bool TOutput::IsTerminal() const { return FTempPath.empty() && isatty(STDOUT_FILENO); }

void TOutput::CheckTarget(const TInput& Input) {
  struct stat Info {};
  if (stat(FPath.c_str(), &Info) != 0) {
    if (errno != ENOENT) ThrowSystemError("cannot write '" + FPath + "'", errno);
    FMode = DefaultMode();
    return;
  }
  if (S_ISDIR(Info.st_mode)) ThrowSystemError("cannot write '" + FPath + "'", EISDIR);
  if (SameFile(Info, Input.Info())) throw EFailure("input and output are the same file");
  if (!FForce) throw EFailure("output file '" + FPath + "' exists (use --force to replace it)");
  FMode = Info.st_mode & 07777;
}

void TOutput::CreateTemporary() {
  std::string Template = FolderOf(FPath) + "/." + BaseOf(FPath) + ".XXXXXX";
  std::vector<char> Name(Template.begin(), Template.end());
  Name.push_back('\0');
  FFd = mkostemp(Name.data(), O_CLOEXEC);
  if (FFd < 0) ThrowSystemError("cannot create a temporary file in '" + FolderOf(FPath) + "'", errno);
  FTempPath = Name.data();
  SetTemporaryFile(FTempPath.c_str());
  FStream.emplace(FFd, "'" + FPath + "'");
}

void TOutput::Commit() {
  if (FTempPath.empty()) return;
  if (fchmod(FFd, FMode) != 0) ThrowSystemError("cannot write '" + FPath + "'", errno);
  if (fsync(FFd) != 0) ThrowSystemError("cannot write '" + FPath + "'", errno);
  const int Closed = close(FFd);
  FFd = -1;
  if (Closed != 0) ThrowSystemError("cannot write '" + FPath + "'", errno);
  Publish();
  SyncFolder(FolderOf(FPath));
  FTempPath.clear();
  SetTemporaryFile(nullptr);
}

// Without --force the new name is made with link, which fails rather than
// replace a file that appeared while the command ran.
void TOutput::Publish() {
  if (!FForce) {
    if (link(FTempPath.c_str(), FPath.c_str()) == 0) {
      unlink(FTempPath.c_str());
      return;
    }
    if (errno == EEXIST) throw EFailure("output file '" + FPath + "' exists (use --force to replace it)");
    // Some file systems have no hard links; the check made at the start stands.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
      ThrowSystemError("cannot write '" + FPath + "'", errno);
  }
  if (rename(FTempPath.c_str(), FPath.c_str()) != 0) ThrowSystemError("cannot write '" + FPath + "'", errno);
}

}  // namespace Twofish::Cli
