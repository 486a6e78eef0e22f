#include "cli/secrets/CoreDumps.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Twofish::Cli {

void DisableCoreDumps() noexcept {
  const rlimit None{0, 0};
  setrlimit(RLIMIT_CORE, &None);
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

long TracerPid() noexcept {
  const int Fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return 0;
  char Text[8192];
  std::size_t Have = 0;
  for (;;) {
    const ssize_t N = read(Fd, Text + Have, sizeof Text - 1 - Have);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Have += static_cast<std::size_t>(N);
    if (Have == sizeof Text - 1) break;
  }
  close(Fd);
  Text[Have] = '\0';
  const char* Line = std::strstr(Text, "\nTracerPid:");
  return Line == nullptr ? 0 : std::strtol(Line + std::strlen("\nTracerPid:"), nullptr, 10);
}

}  // namespace Twofish::Cli
