// The command leaves no plaintext behind in its own memory: each run goes on
// a thread whose stack is memory the test owns, searched once the run is
// over, through the pipe path's pieces, the held last piece and the
// component's buffer.
#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#endif

#include <gtest/gtest.h>

#include "Cli.h"
#include "support/TempDir.h"

namespace {

using Twofish::Test::Bytes;

constexpr std::size_t StackSize = std::size_t{1} << 20;

void* Trampoline(void* F) {
  (*static_cast<const std::function<void()>*>(F))();
  return nullptr;
}

// The frames that were there are gone, and the sanitizer's guard zones too.
[[gnu::no_sanitize_address]] void CopyOut(const std::uint8_t* From, Bytes& To) {
  for (std::size_t I = 0; I < To.size(); ++I) To[I] = From[I];
}

Bytes StackAfter(const std::function<void()>& F) {
  void* Stack = ::mmap(nullptr, StackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (Stack == MAP_FAILED) throw std::runtime_error("mmap failed");
  pthread_attr_t Attr;
  pthread_attr_init(&Attr);
  pthread_attr_setstack(&Attr, Stack, StackSize);
  pthread_t Thread;
  const int Failed = pthread_create(&Thread, &Attr, Trampoline, const_cast<std::function<void()>*>(&F));
  pthread_attr_destroy(&Attr);
  if (Failed == 0) pthread_join(Thread, nullptr);
#ifdef VALGRIND_MAKE_MEM_DEFINED
  VALGRIND_MAKE_MEM_DEFINED(Stack, StackSize);
#endif
  Bytes Out(StackSize);
  CopyOut(static_cast<const std::uint8_t*>(Stack), Out);
  ::munmap(Stack, StackSize);
  if (Failed != 0) throw std::runtime_error("pthread_create failed");
  return Out;
}

// Standard input from a pipe that holds Data and then ends.
void StdinFrom(const Bytes& Data) {
  int Ends[2];
  ASSERT_EQ(pipe(Ends), 0);
  ASSERT_EQ(write(Ends[1], Data.data(), Data.size()), static_cast<ssize_t>(Data.size()));
  close(Ends[1]);
  dup2(Ends[0], STDIN_FILENO);
  close(Ends[0]);
}

int Call(std::vector<std::string> Args) {
  Args.insert(Args.begin(), "twofish");
  std::vector<char*> Argv;
  for (auto& A : Args) Argv.push_back(A.data());
  Argv.push_back(nullptr);
  return Twofish::Cli::Run(static_cast<int>(Args.size()), Argv.data());
}

// Any 32 bytes of the plaintext, taken every 256 bytes, found in Stack.
int Traces(const Bytes& Stack, const Bytes& Plain) {
  int Found = 0;
  for (std::size_t At = 0; At + 32 <= Plain.size(); At += 256)
    if (std::search(Stack.begin(), Stack.end(), Plain.begin() + At, Plain.begin() + At + 32) != Stack.end()) ++Found;
  return Found;
}

TEST(CliWipe, NoPlaintextIsLeftOnTheStack) {
  Twofish::Test::TempDir Dir;
  const std::string Key = Dir / "key";
  Twofish::Test::WriteFileBytes(Key, Bytes{'k', 'e', 'y', '\n'});
  const int SavedStdin = dup(STDIN_FILENO);
  // 2.5 pieces: whole pieces and a last one, through each path.
  const Bytes Plain = Twofish::Test::Pattern(10000, 9);
  // ECB: the component's own scratch is its tests' business, and its serial
  // chained encryption leaves a trace of its own; the command's buffers hold
  // plaintext whatever the mode.
  const std::vector<std::string> K{"--mode", "ecb", "--key-file", Key};
  const auto With = [&](std::vector<std::string> Args) {
    Args.insert(Args.begin() + 1, K.begin(), K.end());
    return Args;
  };
  // Warm: the dynamic linker saves registers on the stack at a first call.
  StdinFrom(Plain);
  ASSERT_EQ(Call(With({"encrypt", "-", Dir / "sealed"})), 0);

  struct TCase {
    const char* Name;
    std::vector<std::string> Args;
    bool FromPipe;
  };
  const TCase Cases[] = {
      {"encrypt from a pipe", With({"encrypt", "--force", "-", Dir / "sealed"}), true},
      {"decrypt a file into a file", With({"decrypt", "--force", Dir / "sealed", Dir / "opened"}), false},
      {"decrypt a pipe into a file", With({"decrypt", "--force", "-", Dir / "opened"}), true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (C.FromPipe) StdinFrom(C.Args[0] == "decrypt" ? Twofish::Test::ReadFileBytes(Dir / "sealed") : Plain);
    int Status = -1;
    const Bytes Stack = StackAfter([&] { Status = Call(C.Args); });
    ASSERT_EQ(Status, 0);
    EXPECT_EQ(Traces(Stack, Plain), 0);
  }
  EXPECT_EQ(Twofish::Test::ReadFileBytes(Dir / "opened"), Plain);
  dup2(SavedStdin, STDIN_FILENO);
  close(SavedStdin);
}

}  // namespace
