// The exception base of the host layer: a message text and nothing else.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include <twofish/Export.h>

namespace Twofish::Platform {

class TWOFISH_API Exception : public std::exception {
 public:
  explicit Exception(std::string Message) : FMessage(std::move(Message)) {}
  const char* what() const noexcept override { return FMessage.c_str(); }
  const std::string& Message() const noexcept { return FMessage; }

 private:
  std::string FMessage;
};

// Raised by the file routines when the system reports an I/O failure; the
// message names the operation and the system's reason.
class TWOFISH_API EInOutError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace Twofish::Platform
