// The command called as a function, the way a harness calls it: exit
// statuses instead of exits, and nothing carried over from one call to the
// next, whether the call before succeeded, failed or was misused.
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <twofish/Twofish.h>

#include "cli/Cli.h"
#include "support/TempDir.h"

namespace {

using Twofish::Test::Bytes;
using Twofish::Test::TempDir;

int Call(std::vector<std::string> Args) {
  Args.insert(Args.begin(), "twofish");
  std::vector<char*> Argv;
  for (auto& A : Args) Argv.push_back(A.data());
  Argv.push_back(nullptr);
  return Twofish::Cli::Run(static_cast<int>(Args.size()), Argv.data());
}

// Standard input from /dev/null for the test's length, as in a harness.
class CliRun : public ::testing::Test {
 protected:
  void SetUp() override {
    FSavedStdin = dup(STDIN_FILENO);
    const int Null = open("/dev/null", O_RDONLY);
    dup2(Null, STDIN_FILENO);
    close(Null);
    Twofish::Test::WriteFileBytes(FDir / "key", Bytes{'k', 'e', 'y', '\n'});
    Twofish::Test::WriteFileBytes(FDir / "plain", Twofish::Test::Pattern(5000));
  }
  void TearDown() override {
    dup2(FSavedStdin, STDIN_FILENO);
    close(FSavedStdin);
  }
  TempDir FDir;
  int FSavedStdin = -1;
};

TEST_F(CliRun, StatusesComeBackAndCallsDoNotDisturbEachOther) {
  const std::string Key = FDir / "key";
  const std::string Plain = FDir / "plain";
  const std::string Iv = "000102030405060708090a0b0c0d0e0f";
  struct TCase {
    std::vector<std::string> Args;
    int Status;
  };
  const TCase Cases[] = {
      {{}, 2},
      {{"frobnicate"}, 2},
      {{"encrypt", "--mode", "cbc", "--key-file", Key, "--iv", Iv, Plain, FDir / "sealed"}, 0},
      // The output now exists: refused, then the same call with --force runs.
      {{"encrypt", "--mode", "cbc", "--key-file", Key, "--iv", Iv, Plain, FDir / "sealed"}, 1},
      {{"encrypt", "--mode", "cbc", "--key-file", Key, "--iv", Iv, "--force", Plain, FDir / "sealed"}, 0},
      {{"decrypt", "--mode", "cbc", "--key-file", Key, "--iv", Iv, FDir / "sealed", FDir / "opened"}, 0},
      // No key and standard input is no terminal: usage error, never a prompt.
      {{"decrypt", "--mode", "cbc", "--iv", Iv, FDir / "sealed", FDir / "never"}, 2},
      {{"decrypt", "--key-file", Key, Plain, FDir / "never"}, 1},
      {{"encode", Plain, FDir / "plain.txt"}, 0},
      {{"decode", FDir / "plain.txt", FDir / "plain.back"}, 0},
  };
  for (int Round = 0; Round < 2; ++Round) {
    std::remove((FDir / "sealed").c_str());
    std::remove((FDir / "opened").c_str());
    std::remove((FDir / "plain.txt").c_str());
    std::remove((FDir / "plain.back").c_str());
    for (const auto& C : Cases) EXPECT_EQ(Call(C.Args), C.Status) << "round " << Round << ", arguments " << C.Args.size();
    EXPECT_EQ(Twofish::Test::ReadFileBytes(FDir / "opened"), Twofish::Test::ReadFileBytes(Plain));
    EXPECT_EQ(Twofish::Test::ReadFileBytes(FDir / "plain.back"), Twofish::Test::ReadFileBytes(Plain));
    EXPECT_NE(access((FDir / "never").c_str(), F_OK), 0);
  }
}

// The kernel policy a call sets is the caller's again once it returns.
TEST_F(CliRun, TheCallersKernelPolicyIsKept) {
  const Twofish::TKernelPolicy Before = Twofish::KernelPolicy();
  const auto Other = Before == Twofish::TKernelPolicy::Fastest ? "constant-time" : "fastest";
  EXPECT_EQ(Call({"--kernels", Other, "--version"}), 0);
  EXPECT_EQ(Twofish::KernelPolicy(), Before);
}

// Block devices and sockets cannot take a stream of bytes the way a file or
// FIFO does: refused, and left as they were.
TEST_F(CliRun, BlockDevicesAndSocketsAreRefused) {
  const std::string Key = FDir / "key";
  const std::string Plain = FDir / "plain";
  const std::string Socket = FDir / "socket";
  const int Fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(Fd, 0);
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  std::snprintf(Address.sun_path, sizeof Address.sun_path, "%s", Socket.c_str());
  ASSERT_EQ(bind(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address), 0);
  std::vector<std::string> Targets{Socket};
  // Making a device needs root, as CI runs; elsewhere only the socket is tried.
  const std::string Block = FDir / "block";
  if (mknod(Block.c_str(), S_IFBLK | 0600, makedev(7, 200)) == 0) Targets.push_back(Block);
  for (const auto& Target : Targets) {
    struct stat Before {};
    ASSERT_EQ(lstat(Target.c_str(), &Before), 0);
    for (const char* Force : {"--quiet", "--force"}) {
      EXPECT_EQ(Call({"encrypt", Force, "--key-file", Key, Plain, Target}), 1) << Target << " " << Force;
      struct stat After {};
      ASSERT_EQ(lstat(Target.c_str(), &After), 0);
      EXPECT_EQ(After.st_mode, Before.st_mode) << Target;
      EXPECT_EQ(After.st_ino, Before.st_ino) << Target;
    }
  }
  close(Fd);
}

}  // namespace
