// The output: standard output for "-", or a named file that appears only when
// the run succeeds. The bytes go to a temporary file in the same folder,
// which is flushed to disk and renamed into place by Commit; a failed or
// interrupted run leaves any earlier file of that name as it was.
#pragma once

#include <optional>
#include <string>

#include <sys/types.h>

#include "FdStream.h"
#include "InputFile.h"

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
  void Commit();

 private:
  void CheckTarget(const TInput& Input);
  void CreateTemporary();
  void Publish();

  std::string FPath;
  std::string FTempPath;
  bool FForce;
  int FFd = -1;
  mode_t FMode = 0;
  std::optional<TFdStream> FStream;
};

}  // namespace Twofish::Cli
