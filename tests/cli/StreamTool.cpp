// Helpers for the tests that send gigabytes through the command:
//   stream-tool pattern BYTES        writes BYTES of a pattern in which every
//                                    8-byte word holds its own offset
//   stream-tool check BYTES          reads standard input and exits 0 only if
//                                    it is exactly that pattern
//   stream-tool peak LIMIT_KIB CMD...  runs CMD and exits with its status, or
//                                    95 when its peak resident memory passed
//                                    LIMIT_KIB (0: no limit); the peak goes
//                                    to stderr
// A chunk lost, doubled or moved shows in the pattern, where zeros would not.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t Block = 1 << 20;

void Fill(std::vector<std::uint8_t>& Buffer, std::uint64_t Offset) {
  for (std::size_t i = 0; i < Buffer.size(); i += 8) {
    const std::uint64_t Word = Offset + i;
    std::memcpy(Buffer.data() + i, &Word, 8);
  }
}

int Pattern(std::uint64_t Bytes) {
  std::vector<std::uint8_t> Buffer(Block);
  for (std::uint64_t Done = 0; Done < Bytes;) {
    Fill(Buffer, Done);
    const std::size_t Size = static_cast<std::size_t>(std::min<std::uint64_t>(Block, Bytes - Done));
    for (std::size_t At = 0; At < Size;) {
      const ssize_t N = write(STDOUT_FILENO, Buffer.data() + At, Size - At);
      if (N <= 0) return 1;
      At += static_cast<std::size_t>(N);
    }
    Done += Size;
  }
  return 0;
}

int Check(std::uint64_t Bytes) {
  std::vector<std::uint8_t> Expected(Block);
  std::vector<std::uint8_t> Got(Block);
  std::uint64_t Done = 0;
  for (;;) {
    std::size_t Have = 0;
    while (Have < Block) {
      const ssize_t N = read(STDIN_FILENO, Got.data() + Have, Block - Have);
      if (N < 0) return 1;
      if (N == 0) break;
      Have += static_cast<std::size_t>(N);
    }
    if (Have == 0) break;
    Fill(Expected, Done);
    if (Done + Have > Bytes || std::memcmp(Expected.data(), Got.data(), Have) != 0) {
      std::fprintf(stderr, "stream-tool: the data differs from the pattern in the MiB at %llu\n",
                   static_cast<unsigned long long>(Done));
      return 1;
    }
    Done += Have;
  }
  if (Done != Bytes) {
    std::fprintf(stderr, "stream-tool: %llu bytes, expected %llu\n", static_cast<unsigned long long>(Done),
                 static_cast<unsigned long long>(Bytes));
    return 1;
  }
  return 0;
}

int Peak(long LimitKiB, char** Command) {
  const pid_t Child = fork();
  if (Child == 0) {
    execvp(Command[0], Command);
    _exit(127);
  }
  int Status = 0;
  rusage Usage{};
  if (wait4(Child, &Status, 0, &Usage) != Child) return 1;
  std::fprintf(stderr, "stream-tool: %s peak %ld KiB\n", Command[0], Usage.ru_maxrss);
  if (LimitKiB > 0 && Usage.ru_maxrss > LimitKiB) return 95;
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

}  // namespace

int main(int Argc, char** Argv) {
  if (Argc >= 3 && std::string(Argv[1]) == "pattern") return Pattern(std::strtoull(Argv[2], nullptr, 10));
  if (Argc >= 3 && std::string(Argv[1]) == "check") return Check(std::strtoull(Argv[2], nullptr, 10));
  if (Argc >= 4 && std::string(Argv[1]) == "peak") return Peak(std::strtol(Argv[2], nullptr, 10), Argv + 3);
  std::fprintf(stderr, "usage: stream-tool pattern BYTES | check BYTES | peak LIMIT_KIB COMMAND...\n");
  return 2;
}
