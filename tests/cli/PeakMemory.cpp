// Runs a command and writes the peak resident memory of that process alone,
// in KiB, to a file: peak_memory RESULT-FILE COMMAND [ARGS...]. Exits with
// the command's status.
#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int Argc, char** Argv) {
  if (Argc < 3) {
    std::fprintf(stderr, "usage: peak_memory RESULT-FILE COMMAND [ARGS...]\n");
    return 2;
  }
  const pid_t Child = fork();
  if (Child < 0) return 2;
  if (Child == 0) {
    execvp(Argv[2], Argv + 2);
    _exit(127);
  }
  int Status = 0;
  rusage Usage{};
  if (wait4(Child, &Status, 0, &Usage) != Child) return 2;
  std::FILE* Out = std::fopen(Argv[1], "w");
  if (Out == nullptr) return 2;
  std::fprintf(Out, "%ld\n", Usage.ru_maxrss);
  std::fclose(Out);
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}
