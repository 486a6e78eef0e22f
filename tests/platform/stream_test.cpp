// The memory and file streams: positions, sizes, short reads at the end,
// growth, and failures raised as EInOutError.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <twofish/Twofish.h>

#include "support/TempDir.h"

namespace Twofish {
namespace {

using Test::Bytes;
using Test::Pattern;
using Test::ReadFileBytes;
using Test::TempDir;
using Test::WriteFileBytes;
using Test::DescriptorFor;
using Test::OpenDescriptors;
using Platform::TFileMode;

// Runs the memory and file streams through one shared script, then checks what is particular to
// each. ExerciseStream needs an empty stream at position 0, and its steps build on one another:
// each relies on the content and position left by those before. The file tests work mainly in a
// temporary folder and cover open modes, error messages, descriptors and offsets that do not fit
// in 32 bits.
constexpr std::int64_t FourGiB = std::int64_t{1} << 32;

// The behaviour both streams share, run against each.
void ExerciseStream(TStream& S) {
  const Bytes Data = Pattern(100);
  EXPECT_EQ(S.Write(Data.data(), 100), 100);
  EXPECT_EQ(S.Size(), 100);
  EXPECT_EQ(S.Position(), 100);

  S.SetPosition(10);
  Bytes Got(200, 0);
  // From position 10 of 100 bytes only 90 remain, however many are asked for.
  EXPECT_EQ(S.Read(Got.data(), 200), 90) << "a read falls short only at the end";
  EXPECT_EQ(Bytes(Got.begin(), Got.begin() + 90), Bytes(Data.begin() + 10, Data.end()));
  EXPECT_EQ(S.Position(), 100);
  EXPECT_EQ(S.Read(Got.data(), 1), 0);

  S.SetPosition(50);
  const std::uint8_t Two[2] = {0xAA, 0xBB};
  EXPECT_EQ(S.Write(Two, 2), 2);
  EXPECT_EQ(S.Size(), 100) << "overwriting inside does not grow the stream";
  // Reading bytes 49 to 52 takes in one untouched neighbour on each side of the two overwritten
  // bytes, so a write that landed one off would show.
  S.SetPosition(49);
  EXPECT_EQ(S.Read(Got.data(), 4), 4);
  EXPECT_EQ(Got[0], Data[49]);
  EXPECT_EQ(Got[1], 0xAA);
  EXPECT_EQ(Got[2], 0xBB);
  EXPECT_EQ(Got[3], Data[52]);

  // The end is at 100, so this leaves a gap of 20 bytes, 100 to 119, and the one byte written at
  // 120 makes the size 121.
  S.SetPosition(120);
  EXPECT_EQ(S.Write(Two, 1), 1);
  EXPECT_EQ(S.Size(), 121);
  S.SetPosition(100);
  EXPECT_EQ(S.Read(Got.data(), 21), 21);
  EXPECT_EQ(Bytes(Got.begin(), Got.begin() + 21), [] {
    Bytes Gap(20, 0);
    Gap.push_back(0xAA);
    return Gap;
  }()) << "writing past the end fills the gap with zero bytes";

  EXPECT_EQ(S.Read(Got.data(), 0), 0);
  EXPECT_EQ(S.Write(Got.data(), 0), 0);
}

TEST(MemoryStream, StartsEmptyAndBehavesAsAStream) {
  TMemoryStream S;
  EXPECT_EQ(S.Size(), 0);
  EXPECT_EQ(S.Position(), 0);
  ExerciseStream(S);
  // Byte 50 is the first one the shared script overwrote, seen here directly in the stream's
  // memory.
  EXPECT_EQ(S.Memory()[50], 0xAA);
}

TEST(MemoryStream, SetSizeCutsAndPullsThePositionBack) {
  TMemoryStream S;
  const Bytes Data = Pattern(64);
  S.Write(Data.data(), 64);
  // The position stood at 64 after the write, beyond the new end, so the cut has to move it to 16.
  S.SetSize(16);
  EXPECT_EQ(S.Size(), 16);
  EXPECT_EQ(S.Position(), 16);
  EXPECT_EQ(Bytes(S.Memory(), S.Memory() + 16), Bytes(Data.begin(), Data.begin() + 16));
  S.SetSize(32);
  // Byte 20 held pattern data before the cut; growing again must give zero, not bring the old byte
  // back.
  EXPECT_EQ(S.Memory()[20], 0);
  EXPECT_EQ(S.Position(), 16);
}

// A derived stream may report any size; reads and writes still go by the
// bytes the stream holds.
TEST(MemoryStream, ReadsAndWritesGoByTheBytesHeldNotByAReportedSize) {
  // Size() is virtual, so a Read or Write that relied on it would get the false value: 0 would
  // hide the data, 1 << 40 would lead past the ten bytes held, and -5 would give a negative
  // remainder.
  struct TReporting : TMemoryStream {
    std::int64_t Reported = 0;
    std::int64_t Size() override { return Reported; }
  };
  for (const std::int64_t Reported : {std::int64_t{0}, std::int64_t{1} << 40, std::int64_t{-5}}) {
    SCOPED_TRACE(Reported);
    TReporting S;
    const Bytes Data = Pattern(10);
    EXPECT_EQ(S.Write(Data.data(), 10), 10);
    S.Reported = Reported;
    S.SetPosition(4);
    Bytes Got(100, 0);
    EXPECT_EQ(S.Read(Got.data(), 100), 6);
    EXPECT_EQ(Bytes(Got.begin(), Got.begin() + 6), Bytes(Data.begin() + 4, Data.end()));
    S.SetPosition(8);
    EXPECT_EQ(S.Write(Data.data(), 10), 10);
    // The qualified call bypasses the override and gives the true size: 8 + 10 = 18.
    EXPECT_EQ(S.TMemoryStream::Size(), 18);
    EXPECT_EQ(Bytes(S.Memory() + 8, S.Memory() + 18), Data);
  }
}

TEST(FileStream, BehavesAsAStream) {
  TempDir Dir;
  TFileStream S(Dir / "f", TFileMode::fmCreate);
  EXPECT_EQ(S.FileName(), Dir / "f");
  EXPECT_EQ(S.Size(), 0);
  ExerciseStream(S);
}

TEST(FileStream, OpenModes) {
  TempDir Dir;
  const std::string Name = Dir / "f";
  WriteFileBytes(Name, Pattern(50));
  { TFileStream Create(Name, TFileMode::fmCreate); }
  EXPECT_TRUE(ReadFileBytes(Name).empty()) << "fmCreate empties an existing file";

  WriteFileBytes(Name, Pattern(50));
  {
    // Each stream lives in a block of its own, so it is closed before the file is opened again or
    // its content compared.
    TFileStream Reader(Name, TFileMode::fmOpenRead);
    EXPECT_EQ(Reader.Size(), 50);
    EXPECT_THROW(Reader.Write("x", 1), EInOutError);
  }
  {
    TFileStream Writer(Name, TFileMode::fmOpenWrite);
    EXPECT_EQ(Writer.Size(), 50) << "opening for writing does not truncate";
    // Writing starts at position 0, so only the first two of the 50 bytes change.
    Writer.Write("xy", 2);
    char C;
    EXPECT_THROW(Writer.Read(&C, 1), EInOutError);
  }
  Bytes Expected = Pattern(50);
  Expected[0] = 'x';
  Expected[1] = 'y';
  EXPECT_EQ(ReadFileBytes(Name), Expected);
}

TEST(FileStream, FailuresNameTheFileAndTheReason) {
  TempDir Dir;
  struct Case {
    std::string Name;
    TFileMode Mode;
    // The errno value whose strerror text must appear in the message.
    int Error;
  };
  // On Linux open() for reading succeeds on a folder, so the EISDIR case needs the constructor to
  // do more than check that call.
  const Case Cases[] = {
      {Dir / "missing", TFileMode::fmOpenRead, ENOENT},
      {Dir / "no-folder/f", TFileMode::fmCreate, ENOENT},
      {Dir.Path().string(), TFileMode::fmOpenRead, EISDIR},
  };
  for (const auto& C : Cases) {
    try {
      TFileStream S(C.Name, C.Mode);
      ADD_FAILURE() << C.Name << " opened";
    } catch (const EInOutError& E) {
      const std::string Text = E.what();
      EXPECT_NE(Text.find(C.Name), std::string::npos) << Text;
      EXPECT_NE(Text.find(std::strerror(C.Error)), std::string::npos) << Text;
    }
  }
}

TEST(FileStream, AFullDeviceRaises) {
  // This Linux device opens normally but fails each write with a no-space error, so the failure
  // has to come from Write.
  TFileStream S("/dev/full", TFileMode::fmOpenWrite);
  const Bytes Data = Pattern(4096);
  EXPECT_THROW(S.Write(Data.data(), 4096), EInOutError);
}

TEST(FileStream, DescriptorIsCloseOnExecAndReleased) {
  TempDir Dir;
  const auto Before = OpenDescriptors();
  {
    TFileStream S(Dir / "f", TFileMode::fmCreate);
    EXPECT_EQ(OpenDescriptors(), Before + 1);
    const int Fd = DescriptorFor(Dir.Path() / "f");
    ASSERT_GE(Fd, 0);
    // Without this flag a program started through exec would inherit the open file.
    EXPECT_TRUE(::fcntl(Fd, F_GETFD) & FD_CLOEXEC);
  }
  EXPECT_EQ(OpenDescriptors(), Before);
}

TEST(FileStream, PositionsAndSizesBeyondFourGiB) {
  TempDir Dir;
  TFileStream S(Dir / "sparse", TFileMode::fmCreate);
  // Cut to 32 bits this offset would become 5. Only one byte is written, so a file system that
  // supports holes stores very little.
  S.SetPosition(FourGiB + 5);
  EXPECT_EQ(S.Position(), FourGiB + 5);
  EXPECT_EQ(S.Write("z", 1), 1);
  EXPECT_EQ(S.Size(), FourGiB + 6);
  S.SetPosition(FourGiB + 4);
  char Got[4] = {};
  // Two bytes lie between this position and the end at FourGiB + 6: the last zero of the gap and
  // the z.
  EXPECT_EQ(S.Read(Got, 4), 2);
  EXPECT_EQ(Got[0], 0);
  EXPECT_EQ(Got[1], 'z');
}

}  // namespace
}  // namespace Twofish
