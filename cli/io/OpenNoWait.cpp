/*
 * Opens without blocking, then restores blocking reads on the same descriptor; if either step
 * fails, no descriptor is left open.
 */
#include "cli/io/OpenNoWait.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace Twofish::Cli {

int OpenNoWait(const std::string& Path) noexcept {
  int Fd = -1;
  do {
    Fd = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (Fd < 0 && errno == EINTR);
  if (Fd < 0) return -1;
  const int Flags = fcntl(Fd, F_GETFL);
  if (Flags < 0 || fcntl(Fd, F_SETFL, Flags & ~O_NONBLOCK) != 0) {
    // close may overwrite the errno the caller is to read.
    const int Error = errno;
    close(Fd);
    errno = Error;
    return -1;
  }
  return Fd;
}

}  // namespace Twofish::Cli
