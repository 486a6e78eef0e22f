// The run-time file routines: opening, block transfers, the end-of-file test,
// creating and closing, and the EInOutError each failure raises.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include <twofish/Exception.h>
#include "platform/io/FileRoutines.h"
#include "support/TempDir.h"

namespace Twofish::Platform {
namespace {

using Test::Bytes;
using Test::Pattern;
using Test::ReadFileBytes;
using Test::TempDir;
using Test::WriteFileBytes;
using Test::OpenDescriptors;

// Runs Action, which must raise EInOutError whose message names Operation,
// the file and the system's reason for Error.
template <typename F>
void ExpectInOutError(F Action, const std::string& Operation, const std::string& Name, int Error) {
  try {
    Action();
    // Reached only if Action returned normally. An exception of another type is not caught here
    // and fails the test in gtest itself.
    ADD_FAILURE() << Operation << " on " << Name << " raised nothing";
  } catch (const EInOutError& E) {
    const std::string Text = E.what();
    EXPECT_NE(Text.find(Operation), std::string::npos) << Text;
    EXPECT_NE(Text.find(Name), std::string::npos) << Text;
    // The reason is compared with strerror's own text rather than a fixed string, so the check
    // does not depend on the wording of the C library.
    EXPECT_NE(Text.find(std::strerror(Error)), std::string::npos) << Text;
  }
}

TEST(FileRoutines, AssignTouchesNoFile) {
  TempDir Dir;
  TFile F;
  Assign(F, Dir / "never");
  EXPECT_EQ(F.Name(), Dir / "never");
  EXPECT_FALSE(F.IsOpen());
  EXPECT_FALSE(std::filesystem::exists(Dir / "never"));
}

TEST(FileRoutines, ResetFileFailures) {
  TempDir Dir;
  struct Case {
    std::string Name;
    TFileAccess Access;
    int Error;
  };
  // Linux lets a directory be opened for reading, so the EISDIR row needs ResetFile to look at
  // what it opened. The rows on "missing" show that write access does not create a file either.
  const Case Cases[] = {
      {Dir / "missing", TFileAccess::Read, ENOENT},
      {Dir / "missing", TFileAccess::Write, ENOENT},
      {Dir.Path().string(), TFileAccess::Read, EISDIR},
      {Dir / "no-folder/f", TFileAccess::Read, ENOENT},
  };
  for (const auto& C : Cases) {
    TFile F;
    Assign(F, C.Name);
    ExpectInOutError([&] { ResetFile(F, C.Access); }, "ResetFile", C.Name, C.Error);
    EXPECT_FALSE(F.IsOpen());
  }
  EXPECT_FALSE(std::filesystem::exists(Dir / "missing")) << "ResetFile never creates";
}

TEST(FileRoutines, ReadsInBlocksShortOnlyAtTheEnd) {
  TempDir Dir;
  // 5000 bytes make one full read of 4096 and a short one of 904.
  const Bytes Data = Pattern(5000);
  WriteFileBytes(Dir / "in", Data);
  TFile F;
  Assign(F, Dir / "in");
  ResetFile(F);
  EXPECT_FALSE(EofFile(F));

  Bytes Got(4096);
  // Starting at -1 shows that BlockRead itself sets the count.
  std::int32_t N = -1;
  BlockRead(F, Got.data(), 4096, N);
  EXPECT_EQ(N, 4096);
  EXPECT_EQ(Bytes(Got.begin(), Got.end()), Bytes(Data.begin(), Data.begin() + 4096));
  EXPECT_FALSE(EofFile(F));
  BlockRead(F, Got.data(), 4096, N);
  EXPECT_EQ(N, 904);
  EXPECT_EQ(Bytes(Got.begin(), Got.begin() + 904), Bytes(Data.begin() + 4096, Data.end()));
  EXPECT_TRUE(EofFile(F));
  BlockRead(F, Got.data(), 4096, N);
  EXPECT_EQ(N, 0) << "reading at the end is no error";
  Close(F);
  EXPECT_FALSE(F.IsOpen());
}

TEST(FileRoutines, EndOfFileRightAfterTheReadThatReachesIt) {
  TempDir Dir;
  // An empty file is at its end before any read. 4096 and 8192 end exactly on a full read, so the
  // end has to be seen without a short read to announce it.
  for (const std::size_t Size : {0u, 16u, 4096u, 8192u}) {
    WriteFileBytes(Dir / "in", Pattern(Size));
    TFile F;
    Assign(F, Dir / "in");
    ResetFile(F);
    EXPECT_EQ(EofFile(F), Size == 0) << Size;
    std::size_t Total = 0;
    Bytes Got(4096);
    while (!EofFile(F)) {
      std::int32_t N = 0;
      BlockRead(F, Got.data(), 4096, N);
      // Where EofFile says there is more, the read must bring something. The assertion also stops
      // the loop from running forever on empty reads.
      ASSERT_GT(N, 0);
      Total += static_cast<std::size_t>(N);
    }
    EXPECT_EQ(Total, Size);
    Close(F);
  }
}

// The end test follows the file as it is now, whether it grew or shrank
// since the last test.
TEST(FileRoutines, EndOfFileFollowsAFileThatChangesSize) {
  TempDir Dir;
  WriteFileBytes(Dir / "in", Pattern(8192));
  TFile F;
  Assign(F, Dir / "in");
  ResetFile(F);
  Bytes Got(4096);
  std::int32_t N = 0;
  EXPECT_FALSE(EofFile(F));
  BlockRead(F, Got.data(), 4096, N);
  // The file is cut by name while F stays open at position 4096, which is now exactly its end.
  ASSERT_EQ(::truncate((Dir / "in").c_str(), 4096), 0);
  // Still a full read behind it: the end shows at the next, empty read.
  BlockRead(F, Got.data(), 4096, N);
  EXPECT_EQ(N, 0);
  EXPECT_TRUE(EofFile(F));

  WriteFileBytes(Dir / "in", Pattern(4096));
  // Opening again without a Close starts over at the first byte.
  ResetFile(F);
  BlockRead(F, Got.data(), 4096, N);
  EXPECT_TRUE(EofFile(F));
  // The position stays at 4096, so 904 new bytes now lie ahead of it.
  WriteFileBytes(Dir / "in", Pattern(5000));
  EXPECT_FALSE(EofFile(F)) << "the file grew after the last test";
  Close(F);
}

// A pipe has no size: it is at its end once a read came back short.
TEST(FileRoutines, EndOfAPipeIsTheShortRead) {
  int Ends[2];
  ASSERT_EQ(::pipe(Ends), 0);
  const Bytes Data = Pattern(4096);
  // The data fits into the pipe's buffer, so the write does not wait for a reader. The write end
  // is closed next, because a read on the emptied pipe would otherwise wait for more instead of
  // reporting the end.
  ASSERT_EQ(::write(Ends[1], Data.data(), Data.size()), 4096);
  ::close(Ends[1]);
  TFile F;
  // Assign takes only a name, and on Linux this path opens the pipe again by its descriptor
  // number. The first read end must stay open until ResetFile is done, or the path is gone; after
  // that F has a descriptor of its own.
  Assign(F, "/proc/self/fd/" + std::to_string(Ends[0]));
  ResetFile(F);
  ::close(Ends[0]);
  EXPECT_FALSE(IsRegularFile(F));
  Bytes Got(4096);
  std::int32_t N = 0;
  BlockRead(F, Got.data(), 4096, N);
  EXPECT_EQ(N, 4096);
  EXPECT_FALSE(EofFile(F)) << "a full read says nothing of the end";
  BlockRead(F, Got.data(), 4096, N);
  EXPECT_EQ(N, 0);
  EXPECT_TRUE(EofFile(F));
}

TEST(FileRoutines, WritesAndFallsShortOnAFullDevice) {
  TempDir Dir;
  // ResetFile never creates, so the file has to exist before it is opened for writing.
  WriteFileBytes(Dir / "out", {});
  TFile F;
  Assign(F, Dir / "out");
  ResetFile(F, TFileAccess::Write);
  const Bytes Data = Pattern(4112);
  std::int32_t N = -1;
  BlockWrite(F, Data.data(), 4112, N);
  EXPECT_EQ(N, 4112);
  Close(F);
  EXPECT_EQ(ReadFileBytes(Dir / "out"), Data);

  TFile Full;
  // On Linux a write to this device fails for lack of space, and BlockWrite has to turn that into
  // a count below 4112.
  Assign(Full, "/dev/full");
  ResetFile(Full, TFileAccess::Write);
  BlockWrite(Full, Data.data(), 4112, N);
  EXPECT_LT(N, 4112) << "a full device is a short count, not an exception";
  Close(Full);
}

TEST(FileRoutines, TransferFailuresRaise) {
  TempDir Dir;
  WriteFileBytes(Dir / "f", Pattern(32));
  Bytes Buffer(32);
  std::int32_t N = 0;

  TFile ReadOnly;
  Assign(ReadOnly, Dir / "f");
  ResetFile(ReadOnly, TFileAccess::Read);
  // The descriptor is valid but open for the other direction, which the system also answers with
  // EBADF.
  ExpectInOutError([&] { BlockWrite(ReadOnly, Buffer.data(), 32, N); }, "BlockWrite", Dir / "f", EBADF);

  TFile WriteOnly;
  Assign(WriteOnly, Dir / "f");
  ResetFile(WriteOnly, TFileAccess::Write);
  ExpectInOutError([&] { BlockRead(WriteOnly, Buffer.data(), 32, N); }, "BlockRead", Dir / "f", EBADF);

  // Named but never opened: the calls below must still raise, and with the file's name in the
  // message, even Close.
  TFile Closed;
  Assign(Closed, Dir / "f");
  ExpectInOutError([&] { BlockRead(Closed, Buffer.data(), 32, N); }, "BlockRead", Dir / "f", EBADF);
  ExpectInOutError([&] { EofFile(Closed); }, "EofFile", Dir / "f", EBADF);
  ExpectInOutError([&] { Close(Closed); }, "Close", Dir / "f", EBADF);
}

TEST(FileRoutines, FileCreateEmptiesOrReportsAnInvalidHandle) {
  TempDir Dir;
  WriteFileBytes(Dir / "out", Pattern(100));
  // This returns a bare handle that no object owns, so it must be closed by hand. The 100 old
  // bytes have to be gone although nothing is written.
  const THandle H = FileCreate(Dir / "out");
  ASSERT_NE(H, InvalidHandle);
  EXPECT_TRUE(::fcntl(H, F_GETFD) & FD_CLOEXEC);
  FileClose(H);
  EXPECT_TRUE(ReadFileBytes(Dir / "out").empty());

  // Unlike ResetFile, FileCreate reports a failure by its result and not by an exception.
  EXPECT_EQ(FileCreate(Dir / "no-folder/out"), InvalidHandle);
  EXPECT_EQ(FileCreate(Dir.Path().string()), InvalidHandle);
}

TEST(FileRoutines, DescriptorsAreCloseOnExecAndNeverLeak) {
  TempDir Dir;
  WriteFileBytes(Dir / "f", Pattern(16));
  // The test program has descriptors of its own, so the checks below count from this number and
  // not from zero.
  const auto Before = OpenDescriptors();
  {
    TFile F;
    Assign(F, Dir / "f");
    ResetFile(F);
    EXPECT_TRUE(::fcntl(F.Handle(), F_GETFD) & FD_CLOEXEC);
    ResetFile(F);  // reopening releases the earlier descriptor
    EXPECT_EQ(OpenDescriptors(), Before + 1);
    Assign(F, Dir / "f");  // so does naming another file
    EXPECT_EQ(OpenDescriptors(), Before);
    ResetFile(F);
  }  // and so does leaving the scope open
  EXPECT_EQ(OpenDescriptors(), Before);
}

TEST(FileRoutines, SameFileByNameOrByIdentity) {
  TempDir Dir;
  WriteFileBytes(Dir / "a", Pattern(16));
  WriteFileBytes(Dir / "b", Pattern(16));
  // A hard link is a second name for the same file, and a symbolic link leads to it, so both must
  // count as the file that F has open.
  std::filesystem::create_hard_link(Dir / "a", Dir / "hard");
  std::filesystem::create_symlink(Dir / "a", Dir / "soft");
  TFile F;
  Assign(F, Dir / "a");
  ResetFile(F);
  EXPECT_TRUE(SameFile(F, Dir / "a"));
  EXPECT_TRUE(SameFile(F, Dir / "hard"));
  EXPECT_TRUE(SameFile(F, Dir / "soft"));
  EXPECT_TRUE(SameFile(F, (Dir.Path() / "." / "a").string()));
  // The two files hold the same 16 bytes, so equal content does not make them the same file.
  EXPECT_FALSE(SameFile(F, Dir / "b"));
  EXPECT_FALSE(SameFile(F, Dir / "missing"));
}

TEST(FileRoutines, SizesBeyondFourGiB) {
  TempDir Dir;
  // This is 4294971408. Cut to 32 bits it would be 4112, so a size held in too narrow a type gives
  // a wrong answer below.
  constexpr std::int64_t Size = (std::int64_t{1} << 32) + 4096 + 16;
  {
    const int Fd = ::open((Dir / "sparse").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(Fd, 0);
    // Growing a file this way writes no data, so on file systems that allow holes it takes up
    // hardly any space.
    ASSERT_EQ(::ftruncate(Fd, Size), 0);
    ::close(Fd);
  }
  TFile F;
  Assign(F, Dir / "sparse");
  ResetFile(F);
  EXPECT_EQ(FileSize(F), Size);
  EXPECT_FALSE(EofFile(F));
}

}  // namespace
}  // namespace Twofish::Platform
