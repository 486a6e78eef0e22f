/*
 * Sets the core size limit to zero and clears the dumpable flag, ignoring failures.
 */
#include "cli/secrets/CoreDumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace Twofish::Cli {

void DisableCoreDumps() noexcept {
  const rlimit None{0, 0};
  setrlimit(RLIMIT_CORE, &None);
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

}  // namespace Twofish::Cli
