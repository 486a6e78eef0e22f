// The component's three exception classes. Each carries only its message.
#pragma once

#include <twofish/Exception.h>

#include <twofish/Export.h>

namespace Twofish {

// Key, IV and mode errors.
class TWOFISH_API EKeyError : public Platform::Exception {
 public:
  using Exception::Exception;
};

// File and stream errors.
class TWOFISH_API EFileError : public Platform::Exception {
 public:
  using Exception::Exception;
};

// Malformed input to decryption.
class TWOFISH_API EInputError : public Platform::Exception {
 public:
  using Exception::Exception;
};

}  // namespace Twofish
