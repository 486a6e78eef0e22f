#include "cli/io/SignalCleanup.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <initializer_list>

#include <unistd.h>

namespace Twofish::Cli {

namespace {

// Read by the handler, so plain static storage and nothing it must allocate.
char TempPath[PATH_MAX];
volatile std::sig_atomic_t HaveTempPath = 0;
termios SavedTerminal;
volatile std::sig_atomic_t SavedTerminalFd = -1;

extern "C" void OnFatalSignal(int Signal) {
  if (HaveTempPath) unlink(TempPath);
  if (SavedTerminalFd >= 0) tcsetattr(SavedTerminalFd, TCSANOW, &SavedTerminal);
  // Die of the same signal, so the caller sees how the run ended.
  std::signal(Signal, SIG_DFL);
  std::raise(Signal);
}

}  // namespace

void InstallSignalCleanup() {
  struct sigaction Action {};
  Action.sa_handler = OnFatalSignal;
  sigfillset(&Action.sa_mask);
  for (const int Signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    // A signal ignored by whoever started us (nohup, a background job) stays ignored.
    struct sigaction Before {};
    sigaction(Signal, nullptr, &Before);
    if (Before.sa_handler != SIG_IGN) sigaction(Signal, &Action, nullptr);
  }
}

void SetTemporaryFile(const char* Path) noexcept {
  HaveTempPath = 0;
  if (Path == nullptr || std::strlen(Path) >= sizeof TempPath) return;
  std::strcpy(TempPath, Path);
  HaveTempPath = 1;
}

void SetSavedTerminal(int Fd, const termios* Settings) noexcept {
  SavedTerminalFd = -1;
  if (Fd < 0 || Settings == nullptr) return;
  SavedTerminal = *Settings;
  SavedTerminalFd = Fd;
}

}  // namespace Twofish::Cli
