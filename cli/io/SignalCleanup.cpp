#include "cli/io/SignalCleanup.h"

#include <climits>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace Twofish::Cli {

namespace {

// Read by the handler, so plain static storage and nothing it must allocate.
char TempName[NAME_MAX + 1];
volatile std::sig_atomic_t TempFolder = AT_FDCWD;
volatile std::sig_atomic_t HaveTempName = 0;
termios SavedTerminal;
volatile std::sig_atomic_t SavedTerminalFd = -1;

// Those whose default ends the process, less the faults of the process itself.
constexpr int Asynchronous[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGABRT, SIGUSR1, SIGUSR2, SIGPIPE,
                                SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
                                SIGPOLL, SIGPWR,  SIGSYS};

void AddAll(sigset_t& Set) {
  sigemptyset(&Set);
  for (const int Signal : Asynchronous) sigaddset(&Set, Signal);
  for (int Signal = SIGRTMIN; Signal <= SIGRTMAX; ++Signal) sigaddset(&Set, Signal);
}

extern "C" void OnFatalSignal(int Signal) {
  if (HaveTempName) unlinkat(TempFolder, TempName, 0);
  if (SavedTerminalFd >= 0) tcsetattr(SavedTerminalFd, TCSANOW, &SavedTerminal);
  // Die of the same signal, so the caller sees how the run ended: it is
  // delivered once the handler returns and the mask is lifted.
  std::signal(Signal, SIG_DFL);
  std::raise(Signal);
}

void Catch(int Signal, const struct sigaction& Action) {
  struct sigaction Before {};
  sigaction(Signal, nullptr, &Before);
  if (Before.sa_handler != SIG_IGN) sigaction(Signal, &Action, nullptr);
}

}  // namespace

void InstallSignalCleanup() {
  struct sigaction Action {};
  Action.sa_handler = OnFatalSignal;
  sigfillset(&Action.sa_mask);
  for (const int Signal : Asynchronous) Catch(Signal, Action);
  for (int Signal = SIGRTMIN; Signal <= SIGRTMAX; ++Signal) Catch(Signal, Action);
}

void SetTemporaryFile(int FolderFd, const char* Name) noexcept {
  HaveTempName = 0;
  if (Name == nullptr || std::strlen(Name) >= sizeof TempName) return;
  std::strcpy(TempName, Name);
  TempFolder = FolderFd;
  HaveTempName = 1;
}

void SetSavedTerminal(int Fd, const termios* Settings) noexcept {
  SavedTerminalFd = -1;
  if (Fd < 0 || Settings == nullptr) return;
  SavedTerminal = *Settings;
  SavedTerminalFd = Fd;
}

TSignalsHeld::TSignalsHeld() noexcept {
  sigset_t Held;
  AddAll(Held);
  sigprocmask(SIG_BLOCK, &Held, &FBefore);
}

TSignalsHeld::~TSignalsHeld() { sigprocmask(SIG_SETMASK, &FBefore, nullptr); }

}  // namespace Twofish::Cli
