// The input: a named file opened for reading, or standard input for "-".
#pragma once

#include <string>

#include <sys/stat.h>

#include "cli/io/FdStream.h"

namespace Twofish::Cli {

class TInput {
 public:
  explicit TInput(const std::string& Path);
  ~TInput();
  TInput(const TInput&) = delete;
  TInput& operator=(const TInput&) = delete;

  TFdStream& Stream() noexcept { return FStream; }
  // What the descriptor refers to, for telling whether the output is the same file.
  const struct stat& Info() const noexcept { return FInfo; }
  // A file that grew or shrank while it was read gave a result for neither
  // size: raises, so that nothing is published.
  void CheckUnchanged() const;

 private:
  bool FOwned;
  TFdStream FStream;
  struct stat FInfo {};
};

}  // namespace Twofish::Cli
