#include "cli/Failures.h"

#include <cstring>

namespace Twofish::Cli {

void ThrowSystemError(const std::string& What, int Errno) {
  throw EFailure(What + ": " + std::strerror(Errno));
}

}  // namespace Twofish::Cli
