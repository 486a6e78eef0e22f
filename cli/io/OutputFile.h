// The output. What OUTPUT names decides how it is written:
// - "-", or a name for the command's own standard output (/dev/stdout,
//   /proc/self/fd/1): standard output itself;
// - a FIFO or a character device (/dev/null, a named pipe, a terminal):
//   opened and written in place, with or without --force, since such a thing
//   cannot be replaced by a file without breaking whoever uses it;
// - a block device or a socket: refused;
// - a regular file, or a name that does not exist yet: the bytes go to a
//   temporary file ".twofish-XXXXXX" in the same folder, which is flushed to
//   disk and renamed into place by Commit, so a failed or interrupted run
//   leaves any earlier file as it was. A symbolic link stands for the file it
//   names: that file is replaced, in its own folder, and the link stays.
// Nothing but a regular file is ever created at OUTPUT.
//
// The name is resolved once, and everything after acts on what was checked:
// the folder that holds the final name is held open, a link is read once and
// followed from the folder that holds it, the temporary file is made in the
// held folder, and the rename goes over the name checked there, only while
// that name still holds the file checked (same device and inode). In a
// sticky folder anyone may write to (/tmp), a link is followed only when the
// caller or the folder's owner owns it, the rule the kernel applies with
// protected_symlinks. A descriptor's link in /proc that names a pipe or a
// device (/dev/fd/63 of a process substitution) is opened through.
#pragma once

#include <optional>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>

#include "cli/io/FdStream.h"
#include "cli/io/InputFile.h"

namespace Twofish::Cli {

class TOutput {
 public:
  // Refuses an existing file unless Force, and the input's own file always.
  TOutput(const std::string& Path, bool Force, const TInput& Input);
  // For a secret made from nothing, a new key: no input to compare with, and
  // a regular file gets mode 0600 whether it is new or replaced.
  struct TPrivate {};
  TOutput(const std::string& Path, bool Force, TPrivate);
  ~TOutput();
  TOutput(const TOutput&) = delete;
  TOutput& operator=(const TOutput&) = delete;

  TFdStream& Stream() noexcept { return *FStream; }
  bool IsTerminal() const;
  // Written where it lies, so what is written cannot be taken back.
  bool InPlace() const noexcept { return FTempName.empty(); }
  void Commit();

 private:
  void Open(const TInput* Input);
  void UseStandardOutput(const TInput* Input);
  void Resolve();
  void Check(const TInput* Input);
  void OpenInPlace();
  void CreateTemporary();
  void Publish();
  void PublishNew();
  void PublishOver();
  void DropTemporary() noexcept;

  std::string FPath;  // as given, for messages
  std::string FCannot;  // "cannot write 'PATH'"
  bool FForce;
  int FFolder = -1;  // holds the final name: O_PATH
  std::string FBase;  // the final name in FFolder
  bool FExists = false;  // FBase held FInfo when checked
  bool FThrough = false;  // FBase is a descriptor's link in /proc, opened through
  struct stat FInfo {};
  std::string FTempName;  // in FFolder
  int FFd = -1;
  bool FOwnedFd = false;
  mode_t FMode = 0;
  bool FPrivate = false;
  std::optional<TFdStream> FStream;
};

}  // namespace Twofish::Cli
