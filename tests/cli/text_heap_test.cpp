// --text carries plaintext through the command's own buffers on its way to
// and from the component: encrypting and decrypting a file of markers, with
// and without the pad check, and on a run that fails, frees no block that
// still holds one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "cli/Cli.h"
#include "support/FreedBlocks.h"
#include "support/TempDir.h"

namespace {

using Twofish::Test::FreedFound;
using Twofish::Test::FreedMarker;
using Twofish::Test::FreedWatching;

int Call(std::vector<std::string> Args) {
  Args.insert(Args.begin(), "twofish");
  std::vector<char*> Argv;
  for (auto& A : Args) Argv.push_back(A.data());
  Argv.push_back(nullptr);
  return Twofish::Cli::Run(static_cast<int>(Args.size()), Argv.data());
}

TEST(CliTextHeap, NoCopyOfThePlaintextIsLeftInFreedMemory) {
  const int Null = open("/dev/null", O_RDONLY);
  dup2(Null, STDIN_FILENO);
  close(Null);
  Twofish::Test::TempDir Dir;
  // Several pieces and chunks of markers, and a tail that is not a whole one,
  // written straight from the constant: a copy on the heap, freed, would be
  // found later in a block that reuses it.
  constexpr int Markers = (5 * (1 << 16) + 1600) / 16;
  const int Out = open((Dir / "plain").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(Out, 0);
  for (int i = 0; i < Markers; ++i) ASSERT_EQ(write(Out, FreedMarker, 16), 16);
  ASSERT_EQ(write(Out, "tail", 4), 4);
  close(Out);
  Twofish::Test::WriteFileBytes(Dir / "key", {'k', 'e', 'y', '\n'});
  const std::vector<std::string> Key = {"--quiet", "--mode", "cbc", "--iv", "000102030405060708090A0B0C0D0E0F",
                                        "--key-file", Dir / "key"};
  const auto With = [&](std::vector<std::string> Args) {
    Args.insert(Args.end(), Key.begin(), Key.end());
    return Args;
  };
  ASSERT_EQ(Call(With({"encrypt", "--text", Dir / "plain", Dir / "sealed"})), 0);

  struct TCase {
    std::vector<std::string> Args;
    int Status;
  };
  const TCase Cases[] = {
      {With({"encrypt", "--text", Dir / "plain", Dir / "again"}), 0},
      {With({"decrypt", "--text", Dir / "sealed", Dir / "opened"}), 0},
      {With({"decrypt", "--text", "--no-pad-check", Dir / "sealed", Dir / "opened.unchecked"}), 0},
      // The output exists: the run fails once the plaintext is made.
      {With({"decrypt", "--text", Dir / "sealed", Dir / "opened"}), 1},
  };
  for (const auto& C : Cases) {
    FreedFound = 0;
    FreedWatching = true;
    const int Status = Call(C.Args);
    FreedWatching = false;
    EXPECT_EQ(Status, C.Status) << C.Args[0] << " " << C.Args[2];
    EXPECT_EQ(FreedFound.load(), 0) << C.Args[0] << " " << C.Args[2];
  }
  const auto Opened = Twofish::Test::ReadFileBytes(Dir / "opened");
  ASSERT_EQ(Opened.size(), 16u * Markers + 4);
  EXPECT_EQ(std::memcmp(Opened.data(), FreedMarker, 16), 0);
  EXPECT_EQ(std::memcmp(Opened.data() + 16 * (Markers - 1), FreedMarker, 16), 0);
}

}  // namespace
