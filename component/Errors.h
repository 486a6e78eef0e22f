// The component's three exception classes. Each carries only its message.
#pragma once

#include "../platform/Exception.h"

namespace Twofish {

// Key, IV and mode errors.
class EKeyError : public Platform::Exception {
 public:
  using Exception::Exception;
};

// File and stream errors.
class EFileError : public Platform::Exception {
 public:
  using Exception::Exception;
};

// Malformed input to decryption.
class EInputError : public Platform::Exception {
 public:
  using Exception::Exception;
};

}  // namespace Twofish
