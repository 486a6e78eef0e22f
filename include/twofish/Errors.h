/// @file
/// The component's three exception classes. Each carries only its message,
/// one of the constants of <twofish/Messages.h>.
#pragma once

#include <twofish/Exception.h>

#include <twofish/Export.h>

namespace Twofish {

/// A key, IV, mode or property that does not allow the operation.
class TWOFISH_API EKeyError : public Platform::Exception {
 public:
  using Exception::Exception;
};

/// A file that cannot be opened or written, or a stream that misbehaves.
class TWOFISH_API EFileError : public Platform::Exception {
 public:
  using Exception::Exception;
};

/// Malformed input to decryption, or a bulk buffer count out of range.
class TWOFISH_API EInputError : public Platform::Exception {
 public:
  using Exception::Exception;
};

}  // namespace Twofish
