// The command's two kinds of failure, told apart by the exit status.
#pragma once

#include <stdexcept>
#include <string>

namespace Twofish::Cli {

// The command was used wrongly: exit status 2.
class EUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The job could not be done: exit status 1.
class EFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A system call failed: "what: reason".
[[noreturn]] void ThrowSystemError(const std::string& What, int Errno);

}  // namespace Twofish::Cli
