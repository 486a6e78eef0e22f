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
#pragma once

#include <optional>
#include <string>

#include <sys/types.h>

#include "cli/io/FdStream.h"
#include "cli/io/InputFile.h"

namespace Twofish::Cli {

class TOutput {
 public:
  // Refuses an existing file unless Force, and the input's own file always.
  TOutput(const std::string& Path, bool Force, const TInput& Input);
  ~TOutput();
  TOutput(const TOutput&) = delete;
  TOutput& operator=(const TOutput&) = delete;

  TFdStream& Stream() noexcept { return *FStream; }
  bool IsTerminal() const;
  // Written where it lies, so what is written cannot be taken back.
  bool InPlace() const noexcept { return FTempPath.empty(); }
  void Commit();

 private:
  void UseStandardOutput(const TInput& Input);
  void OpenInPlace();
  void CheckTarget(const TInput& Input);
  void CreateTemporary();
  void Publish();

  std::string FPath;    // as given, for messages
  std::string FTarget;  // the file that is created or replaced
  std::string FTempPath;
  bool FForce;
  int FFd = -1;
  bool FOwnedFd = false;
  mode_t FMode = 0;
  std::optional<TFdStream> FStream;
};

}  // namespace Twofish::Cli
