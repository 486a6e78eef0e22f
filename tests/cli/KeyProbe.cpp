// probe TWOFISH FOLDER: what another process of the same user can learn of a
// --key-env key once the command is running. The probe starts the command
// itself and holds it at its exec, as a tracer, to open /proc/PID/environ
// while that is still allowed; the command's input is a FIFO in FOLDER that
// nobody writes yet, so it then waits there. Two trials:
// - let go at once: while the command waits, the open environ shows no key,
//   and a new attach is refused;
// - still attached: the command refuses to read the key (exit 1).
// Exits 0 when both hold, 1 when one fails, 77 when ptrace is not allowed.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr char Secret[] = "Zebra-Quartz-7741-window";
int Failures = 0;

void Fail(const std::string& What) {
  std::fprintf(stderr, "FAIL: %s\n", What.c_str());
  ++Failures;
}

std::string ReadAll(int Fd) {
  std::string Text;
  char Buffer[4096];
  for (off_t At = 0;;) {
    const ssize_t N = pread(Fd, Buffer, sizeof Buffer, At);
    if (N <= 0) break;
    Text.append(Buffer, static_cast<std::size_t>(N));
    At += N;
  }
  return Text;
}

char State(pid_t Pid) {
  const int Fd = open(("/proc/" + std::to_string(Pid) + "/stat").c_str(), O_RDONLY);
  if (Fd < 0) return '?';
  const std::string Text = ReadAll(Fd);
  close(Fd);
  const auto Paren = Text.rfind(')');
  return Paren == std::string::npos || Paren + 2 >= Text.size() ? '?' : Text[Paren + 2];
}

// Asleep for 100 ms on end: at its input, since nothing else makes it wait.
bool WaitsAtInput(pid_t Pid) {
  int Asleep = 0;
  for (int Tick = 0; Tick < 2000 && Asleep < 20; ++Tick) {
    Asleep = State(Pid) == 'S' ? Asleep + 1 : 0;
    usleep(5000);
  }
  return Asleep >= 20;
}

// Resumes a traced child from each stop until it exits; its exit status.
int Finish(pid_t Pid, bool Traced) {
  for (;;) {
    int Status = 0;
    if (waitpid(Pid, &Status, 0) < 0) return -1;
    if (WIFEXITED(Status)) return WEXITSTATUS(Status);
    if (WIFSIGNALED(Status)) return 128 + WTERMSIG(Status);
    if (Traced && WIFSTOPPED(Status)) {
      const int Signal = WSTOPSIG(Status) == SIGTRAP ? 0 : WSTOPSIG(Status);
      ptrace(PTRACE_CONT, Pid, nullptr, Signal);
    }
  }
}

// 77 when ptrace is not allowed here, else 0.
int Trial(const char* Twofish, const std::string& Folder, bool StayAttached) {
  const std::string Trial = StayAttached ? "still attached" : "let go";
  const std::string Fifo = Folder + "/in.fifo";
  const std::string Err = Folder + "/err.txt";
  unlink(Fifo.c_str());
  if (mkfifo(Fifo.c_str(), 0600) != 0) {
    Fail(Trial + ": mkfifo");
    return 0;
  }
  const pid_t Pid = fork();
  if (Pid == 0) {
    std::signal(SIGPIPE, SIG_DFL);
    raise(SIGSTOP);
    const int ErrFd = open(Err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(ErrFd, STDERR_FILENO);
    const int Null = open("/dev/null", O_RDWR);
    dup2(Null, STDIN_FILENO);
    dup2(Null, STDOUT_FILENO);
    const std::string Out = Folder + "/out";
    const std::string Key = std::string("PROBE_KEY=") + Secret;
    std::vector<const char*> Args{"twofish", "encrypt", "--force", "--key-env", "PROBE_KEY", Fifo.c_str(), Out.c_str(),
                                  nullptr};
    const char* Env[] = {Key.c_str(), "PATH=/usr/bin:/bin", nullptr};
    execve(Twofish, const_cast<char* const*>(Args.data()), const_cast<char* const*>(Env));
    _exit(127);
  }
  int Status = 0;
  waitpid(Pid, &Status, WUNTRACED);
  if (ptrace(PTRACE_SEIZE, Pid, nullptr, PTRACE_O_TRACEEXEC) != 0) {
    kill(Pid, SIGKILL);
    waitpid(Pid, &Status, 0);
    return 77;
  }
  kill(Pid, SIGCONT);
  int EnvFd = -1;
  for (;;) {
    if (waitpid(Pid, &Status, 0) < 0 || !WIFSTOPPED(Status)) {
      Fail(Trial + ": the command ended before its exec was seen");
      return 0;
    }
    if (Status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXEC << 8))) break;
    ptrace(PTRACE_CONT, Pid, nullptr, WSTOPSIG(Status) == SIGSTOP ? 0 : WSTOPSIG(Status));
  }
  // Between exec and main: the environment is the command's own, and readable.
  const std::string Proc = "/proc/" + std::to_string(Pid);
  EnvFd = open((Proc + "/environ").c_str(), O_RDONLY);
  if (EnvFd < 0 || ReadAll(EnvFd).find(Secret) == std::string::npos) Fail(Trial + ": the environment was not readable at exec");
  ptrace(StayAttached ? PTRACE_CONT : PTRACE_DETACH, Pid, nullptr, 0);

  if (!WaitsAtInput(Pid)) Fail(Trial + ": the command never waited at its input");
  if (ReadAll(EnvFd).find(Secret) != std::string::npos)
    Fail(Trial + ": the key is in /proc/PID/environ while the command waits");
  close(EnvFd);
  if (!StayAttached) {
    if (ptrace(PTRACE_SEIZE, Pid, nullptr, 0) == 0) {
      Fail(Trial + ": another process could attach while the command waits");
      ptrace(PTRACE_DETACH, Pid, nullptr, 0);
    } else if (errno != EPERM) {
      Fail(Trial + ": attach refused with " + std::strerror(errno) + ", not EPERM");
    }
  }

  const int Writer = open(Fifo.c_str(), O_WRONLY);
  if (Writer >= 0) {
    (void)!write(Writer, "plaintext", 9);
    close(Writer);
  }
  const int Exit = Finish(Pid, StayAttached);
  const int ErrFd = open(Err.c_str(), O_RDONLY);
  const std::string Said = ErrFd < 0 ? std::string() : ReadAll(ErrFd);
  if (ErrFd >= 0) close(ErrFd);
  if (StayAttached && (Exit != 1 || Said.find("tracing") == std::string::npos))
    Fail(Trial + ": under a tracer the run ended " + std::to_string(Exit) + " saying '" + Said + "'");
  if (!StayAttached && Exit != 0) Fail(Trial + ": the run ended " + std::to_string(Exit) + " saying '" + Said + "'");
  return 0;
}

}  // namespace

int main(int Argc, char** Argv) {
  if (Argc != 3) {
    std::fprintf(stderr, "usage: probe TWOFISH FOLDER\n");
    return 2;
  }
  // A command that refuses under a tracer may close its input before the
  // probe has written to it: a failed write, not the probe's end.
  std::signal(SIGPIPE, SIG_IGN);
  for (const bool StayAttached : {false, true})
    if (Trial(Argv[1], Argv[2], StayAttached) == 77) return 77;
  return Failures == 0 ? 0 : 1;
}
