/*
 * Asks on /dev/tty, so redirected standard streams don't matter. PromptSecret opens the terminal,
 * turns echo off, writes the question and reads the answer, in that order. The TTerminal
 * destructor undoes the echo change on return or exception.
 */
#include "cli/secrets/TerminalPrompt.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "cli/Failures.h"
#include "cli/io/SignalCleanup.h"

namespace Twofish::Cli {

namespace {

// Owns the open terminal and puts its settings back however the prompt ends.
class TTerminal {
 public:
  TTerminal() : FFd(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
  ~TTerminal() {
    // Restoring needs FFd open, so it comes before close.
    if (FEchoOff) {
      tcsetattr(FFd, TCSAFLUSH, &FSaved);
      SetSavedTerminal(-1, nullptr);
    }
    if (FFd >= 0) close(FFd);
  }
  TTerminal(const TTerminal&) = delete;
  TTerminal& operator=(const TTerminal&) = delete;

  bool IsOpen() const { return FFd >= 0 && isatty(FFd); }

  void EchoOff() {
    if (tcgetattr(FFd, &FSaved) != 0) ThrowSystemError("terminal", errno);
    termios Quiet = FSaved;
    Quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // The user's Enter still moves the cursor to a new line.
    Quiet.c_lflag |= ECHONL;
    // Set before echo goes off, so the settings are already on record when it does.
    SetSavedTerminal(FFd, &FSaved);
    // TCSAFLUSH drops anything typed before the prompt was shown.
    if (tcsetattr(FFd, TCSAFLUSH, &Quiet) != 0) ThrowSystemError("terminal", errno);
    FEchoOff = true;
  }

  void Say(const char* Text) {
    for (std::size_t Done = 0, Size = std::strlen(Text); Done < Size;) {
      const ssize_t N = write(FFd, Text + Done, Size - Done);
      if (N < 0 && errno == EINTR) continue;
      if (N < 0) ThrowSystemError("terminal", errno);
      // A short write resumes at the first unwritten byte.
      Done += static_cast<std::size_t>(N);
    }
  }

  void ReadLine(TSecret& Answer) {
    Answer.SetSize(0);
    for (;;) {
      char C = 0;
      const ssize_t N = read(FFd, &C, 1);
      if (N < 0 && errno == EINTR) continue;
      if (N < 0) ThrowSystemError("terminal", errno);
      // End of input also ends the line, so the answer may be empty.
      if (N == 0 || C == '\n') break;
      // Byte 1025 throws.
      if (!Answer.Append(static_cast<std::uint8_t>(C))) throw EFailure("the key typed is too long");
    }
    // The size test guards back(), which is undefined on an empty span.
    if (Answer.Size() > 0 && Answer.Bytes().back() == '\r') Answer.SetSize(Answer.Size() - 1);
  }

 private:
  int FFd;
  termios FSaved{};
  bool FEchoOff = false;
};

}  // namespace

bool PromptSecret(const char* Question, TSecret& Answer) {
  TTerminal Terminal;
  if (!Terminal.IsOpen()) return false;
  Terminal.EchoOff();
  Terminal.Say(Question);
  Terminal.ReadLine(Answer);
  return true;
}

}  // namespace Twofish::Cli
