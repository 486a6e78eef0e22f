// Runs a command on a new pseudo-terminal, as a user at a terminal would:
//   pty-driver [PROMPT ANSWER]... -- COMMAND [ARG]...
// Each time the next PROMPT appears in the command's terminal output, the
// driver checks that echo is off and types ANSWER and a line end. Everything
// the command wrote to the terminal is copied to standard output. The exit
// status is the command's, or 90 when a prompt came with echo on, 91 when
// the command did not finish within 30 seconds.
#include <pty.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

struct TExchange {
  std::string Prompt;
  std::string Answer;
};

bool WriteAll(int Fd, const std::string& Text) {
  for (std::size_t Done = 0; Done < Text.size();) {
    const ssize_t N = write(Fd, Text.data() + Done, Text.size() - Done);
    if (N <= 0) return false;
    Done += static_cast<std::size_t>(N);
  }
  return true;
}

bool EchoIsOff(int Master) {
  termios Settings{};
  return tcgetattr(Master, &Settings) == 0 && (Settings.c_lflag & ECHO) == 0;
}

int Status(int WaitStatus) {
  if (WIFEXITED(WaitStatus)) return WEXITSTATUS(WaitStatus);
  return 128 + WTERMSIG(WaitStatus);
}

}  // namespace

int main(int Argc, char** Argv) {
  std::vector<TExchange> Script;
  int Arg = 1;
  for (; Arg + 1 < Argc && std::strcmp(Argv[Arg], "--") != 0; Arg += 2) Script.push_back({Argv[Arg], Argv[Arg + 1]});
  if (Arg >= Argc || std::strcmp(Argv[Arg], "--") != 0 || Arg + 1 >= Argc) {
    std::fprintf(stderr, "usage: pty-driver [PROMPT ANSWER]... -- COMMAND [ARG]...\n");
    return 2;
  }
  int Master = -1;
  const pid_t Child = forkpty(&Master, nullptr, nullptr, nullptr);
  if (Child < 0) return 2;
  if (Child == 0) {
    execvp(Argv[Arg + 1], Argv + Arg + 1);
    _exit(127);
  }
  std::string Seen;
  std::size_t Next = 0;
  std::size_t SearchFrom = 0;
  bool EchoWasOn = false;
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    if (std::chrono::steady_clock::now() > Deadline) {
      kill(Child, SIGKILL);
      waitpid(Child, nullptr, 0);
      std::fwrite(Seen.data(), 1, Seen.size(), stdout);
      return 91;
    }
    pollfd Poll{Master, POLLIN, 0};
    if (poll(&Poll, 1, 100) <= 0) continue;
    char Buffer[4096];
    const ssize_t N = read(Master, Buffer, sizeof Buffer);
    if (N <= 0) break;  // EIO once the command's side is closed
    Seen.append(Buffer, static_cast<std::size_t>(N));
    while (Next < Script.size()) {
      const auto At = Seen.find(Script[Next].Prompt, SearchFrom);
      if (At == std::string::npos) break;
      if (!EchoIsOff(Master)) EchoWasOn = true;
      WriteAll(Master, Script[Next].Answer + "\n");
      SearchFrom = At + Script[Next].Prompt.size();
      ++Next;
    }
  }
  int WaitStatus = 0;
  waitpid(Child, &WaitStatus, 0);
  close(Master);
  std::fwrite(Seen.data(), 1, Seen.size(), stdout);
  if (EchoWasOn) {
    std::fprintf(stderr, "pty-driver: a prompt came with echo on\n");
    return 90;
  }
  return Status(WaitStatus);
}
