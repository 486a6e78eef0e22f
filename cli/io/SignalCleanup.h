// What a fatal signal must undo before the command dies: a temporary output
// file that would otherwise be left behind, and a terminal left without echo.
#pragma once

#include <termios.h>

namespace Twofish::Cli {

void InstallSignalCleanup();

// The temporary file to remove on a signal; nullptr forgets it.
void SetTemporaryFile(const char* Path) noexcept;

// The terminal settings to put back on a signal; Fd -1 forgets them.
void SetSavedTerminal(int Fd, const termios* Settings) noexcept;

}  // namespace Twofish::Cli
