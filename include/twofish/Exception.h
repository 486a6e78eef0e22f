/// @file
/// The exception base of the host layer: a message text and nothing else.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include <twofish/Export.h>

namespace Twofish::Platform {

/// The base of every exception the library raises.
class TWOFISH_API Exception : public std::exception {
 public:
  /// An exception carrying Message.
  explicit Exception(std::string Message) : FMessage(std::move(Message)) {}
  /// The message, as for any std::exception.
  const char* what() const noexcept override { return FMessage.c_str(); }
  /// The message, to compare with the constants of <twofish/Messages.h>.
  const std::string& Message() const noexcept { return FMessage; }

 private:
  std::string FMessage;
};

/// Raised when the system reports a failure while a file is opened, read or
/// written (the message names the operation, the file and the system's
/// reason), and by TStdStream for what its stream cannot do.
class TWOFISH_API EInOutError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace Twofish::Platform
