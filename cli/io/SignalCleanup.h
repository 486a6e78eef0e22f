// What a fatal signal must undo before the command dies: a temporary output
// file that would otherwise be left behind, and a terminal left without echo.
#pragma once

#include <csignal>

#include <termios.h>

namespace Twofish::Cli {

// Every signal that ends the process by default and can be caught, but for
// the faults of the command itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP),
// whose core or sanitizer report says more than a tidy end. A signal ignored
// by whoever started the command stays ignored.
void InstallSignalCleanup();

// The temporary file to remove on a signal: Name in the folder open as
// FolderFd (AT_FDCWD for the current one). A Name of nullptr forgets it.
void SetTemporaryFile(int FolderFd, const char* Name) noexcept;

// The terminal settings to put back on a signal; Fd -1 forgets them.
void SetSavedTerminal(int Fd, const termios* Settings) noexcept;

// Holds back the signals of InstallSignalCleanup for its lifetime, so that a
// file and the record of it come into being (or go) together.
class TSignalsHeld {
 public:
  TSignalsHeld() noexcept;
  ~TSignalsHeld();
  TSignalsHeld(const TSignalsHeld&) = delete;
  TSignalsHeld& operator=(const TSignalsHeld&) = delete;

 private:
  sigset_t FBefore;
};

}  // namespace Twofish::Cli
