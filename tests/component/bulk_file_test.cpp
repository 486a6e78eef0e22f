// EncryptFile and DecryptFile: the bytes, agreement with streams and strings,
// what becomes of the output file on each failure, and no descriptor left
// open by any of them.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/BulkModel.h"
#include "support/FieldAccess.h"

namespace Twofish {
namespace {

using Test::AllBulkModes;
using Test::BulkIV;
using Test::BulkKey;
using Test::ByBlocks;
using Test::Bytes;
using Test::ContentOf;
using Test::Fill;
using Test::Keyed;
using Test::ModelCiphertext;
using Test::OpenDescriptors;
using Test::Padded;
using Test::Pattern;
using Test::ReadFileBytes;
using Test::TempDir;
using Test::WriteFileBytes;

namespace fs = std::filesystem;

// Members are built in the order declared, so Dir has to come before the paths made from it. Each
// test gets its own fixture and therefore its own folder.
class BulkFile : public testing::Test {
 protected:
  TempDir Dir;
  std::string In = Dir / "in";
  std::string Out = Dir / "out";
  std::string Back = Dir / "back";
};

TEST_F(BulkFile, LengthsInEveryModeAgreeWithStreamsAndStrings) {
  for (const auto Mode : AllBulkModes) {
    // The lengths sit around the block and piece borders. 4080, 4088 and 4095 all pad to exactly
    // 4096, while 4096 needs a further block and becomes 4112.
    for (const std::size_t N : {0u, 15u, 16u, 4080u, 4088u, 4095u, 4096u, 4097u, 5000u, 8192u}) {
      SCOPED_TRACE(testing::Message() << "mode " << int(Mode) << " length " << N);
      const Bytes Plain = Pattern(N, static_cast<std::uint32_t>(N) + 7);
      const Bytes Expected = ModelCiphertext(Mode, Plain);
      WriteFileBytes(In, Plain);

      auto T = Keyed(Mode);
      T->EncryptFile(In, Out);
      EXPECT_EQ(ReadFileBytes(Out), Expected);
      // Taken now, because the IV reload below overwrites the chain that decryption is compared
      // with at the end.
      const TBlock ChainAfterEncrypt = TTwofishInspector(*T).Chain();

      // Each operation leaves its chain behind for the next one, so every route starts by loading
      // the IV again. Without that, the stream and string results would differ from Expected in
      // the chained modes.
      T->LoadIVString(BulkIV);
      TMemoryStream Source, Cipher;
      Fill(Source, Plain);
      T->EncryptStream(Source, Cipher);
      EXPECT_EQ(ContentOf(Cipher), Expected);

      T->LoadIVString(BulkIV);
      // smNormal gives the raw ciphertext bytes in the string, which is what makes them comparable
      // with the file.
      T->SetStringMode(TStringMode::smNormal);
      std::string Text;
      T->EncryptString(std::string(Plain.begin(), Plain.end()), Text);
      EXPECT_EQ(Bytes(Text.begin(), Text.end()), Expected);

      T->LoadIVString(BulkIV);
      T->DecryptFile(Out, Back);
      EXPECT_EQ(ReadFileBytes(Back), Plain);
      EXPECT_EQ(TTwofishInspector(*T).Chain(), ChainAfterEncrypt) << "same MAC on both sides";
    }
  }
}

TEST_F(BulkFile, ChainRunsOnFromFileToFile) {
  const Bytes A = Pattern(5000, 3), B = Pattern(300, 4);
  WriteFileBytes(In, A);
  WriteFileBytes(Dir / "in2", B);
  auto T = Keyed(TCipherMode::CBC);
  T->EncryptFile(In, Out);
  T->EncryptFile(Dir / "in2", Dir / "out2");

  auto Model = Keyed(TCipherMode::CBC);
  // The result is dropped: this call only brings the model's chain to where the first file left
  // it. The pad counts too, so it is the padded 5008 bytes that go through, not 5000.
  ByBlocks(*Model, Padded(A), true);
  const Bytes Second = ReadFileBytes(Dir / "out2");
  EXPECT_EQ(Second, ByBlocks(*Model, Padded(B), true));
  // Guards against a chain that restarts at the IV for each file, which would give the second file
  // this ciphertext.
  EXPECT_NE(Second, ModelCiphertext(TCipherMode::CBC, B));

  // Decrypting takes the same sequence; the second file alone does not.
  T->LoadIVString(BulkIV);
  T->DecryptFile(Out, Back);
  T->DecryptFile(Dir / "out2", Dir / "back2");
  EXPECT_EQ(ReadFileBytes(Back), A);
  EXPECT_EQ(ReadFileBytes(Dir / "back2"), B);
}

// 100 bytes encrypt to 112, so most of the 20000 old bytes would remain behind the result if the
// output were only overwritten from its start.
TEST_F(BulkFile, AnExistingLongerOutputIsCutToTheResult) {
  WriteFileBytes(In, Pattern(100));
  WriteFileBytes(Out, Pattern(20000, 9));
  auto T = Keyed(TCipherMode::OFB);
  T->EncryptFile(In, Out);
  EXPECT_EQ(ReadFileBytes(Out), ModelCiphertext(TCipherMode::OFB, Pattern(100)));

  WriteFileBytes(Back, Pattern(20000, 9));
  T->LoadIVString(BulkIV);
  T->DecryptFile(Out, Back);
  EXPECT_EQ(ReadFileBytes(Back), Pattern(100));
}

// Input that is not a plain file: a pipe has no size, so its end is where a
// read comes back short.
TEST_F(BulkFile, EncryptsFromAPipe) {
  int Ends[2];
  ASSERT_EQ(::pipe(Ends), 0);
  const Bytes Plain = Pattern(5000, 11);
  // The 5000 bytes fit in the pipe's own buffer, so this write finishes with no reader at work.
  // The write end is then closed, since otherwise the reader would wait for more instead of
  // meeting the end.
  ASSERT_EQ(::write(Ends[1], Plain.data(), Plain.size()), 5000);
  ::close(Ends[1]);
  auto T = Keyed(TCipherMode::CBC);
  // The proc entry gives the open read end a file name. Ends[0] must stay open until the call
  // returns, or the name would lead nowhere.
  T->EncryptFile("/proc/self/fd/" + std::to_string(Ends[0]), Out);
  ::close(Ends[0]);
  EXPECT_EQ(ReadFileBytes(Out), ModelCiphertext(TCipherMode::CBC, Plain));
}

// Each failure with its class and message, and what it leaves: the output as
// it was, absent, or holding the pieces before the failure. None leaves a
// descriptor open or touches the input.
TEST_F(BulkFile, FailuresAndWhatTheyLeave) {
  enum class Setup { Nothing, KeyOnly, KeyAndIV };
  enum class Kind { Key, File, Input };
  // Partial means the output was opened and holds the pieces that went out before the refusal.
  // Absent means no file of that name was created.
  enum class Left { Untouched, Absent, Partial };
  struct Case {
    const char* What;
    bool Encrypt;
    std::string InName;
    std::string OutName;
    Setup Ready;
    Kind Class;
    std::string Message;  // empty: our own wording, beginning "Twofish: "
    Left Output;
  };
  const std::string Existing = Dir / "existing";
  const std::string Fresh = Dir / "fresh";
  const std::string Plain = Dir / "plain";    // 5000 bytes of plaintext
  const std::string Cipher = Dir / "cipher";  // its ciphertext, 5008 bytes
  const std::string Short = Dir / "short";    // 20 bytes: not whole blocks
  const std::string Empty = Dir / "empty";    // 0 bytes
  const std::string BadPad = Dir / "badpad";  // 4112 bytes, last byte 17 in a 16-byte final piece
  const std::string Folder = Dir / "folder";
  fs::create_directory(Folder);
  WriteFileBytes(Plain, Pattern(5000));
  // Ciphertext under the same key, IV and mode as the cases below, so decrypting it gets as far as
  // the output.
  WriteFileBytes(Cipher, ModelCiphertext(TCipherMode::CBC, Pattern(5000)));
  WriteFileBytes(Short, Pattern(20));
  WriteFileBytes(Empty, {});
  Bytes Pad = Pattern(4112);
  // ByBlocks adds no pad, so this byte is the one decryption reads as the pad length. The 4112
  // bytes split into 4096 and 16, and 17 is more than the last piece holds.
  Pad.back() = 17;
  WriteFileBytes(BadPad, ByBlocks(*Keyed(TCipherMode::CBC), Pad, true));
  // Other names for the two inputs. Comparing the paths as text would miss both, so they test that
  // the file itself is recognised.
  fs::create_hard_link(Cipher, Dir / "cipher-link");
  fs::create_symlink(Plain, Dir / "plain-symlink");

  constexpr auto CBC = TCipherMode::CBC;
  // Failures of key, input and same file are paired with an output that must keep its content or
  // not appear, so those checks have to come before the output is opened. Writes to /dev/full open
  // normally and then fail for lack of space.
  const Case Cases[] = {
      {"no key", true, Plain, Existing, Setup::Nothing, Kind::Key, "Twofish: Key not set", Left::Untouched},
      {"no key", false, Cipher, Fresh, Setup::Nothing, Kind::Key, "Twofish: Key not set", Left::Absent},
      {"no IV", true, Plain, Fresh, Setup::KeyOnly, Kind::Key, "Twofish: IV not set", Left::Absent},
      {"missing input", true, Dir / "missing", Existing, Setup::KeyAndIV, Kind::File,
       "Twofish: Input file not found", Left::Untouched},
      {"missing input", false, Dir / "missing", Fresh, Setup::KeyAndIV, Kind::File,
       "Twofish: Input file not found", Left::Absent},
      {"folder as input", true, Folder, Existing, Setup::KeyAndIV, Kind::File, "Twofish: Input file not found",
       Left::Untouched},
      {"output in a missing folder", true, Plain, Dir / "nowhere/out", Setup::KeyAndIV, Kind::File,
       "Twofish: Could not open output file", Left::Absent},
      {"folder as output", false, Cipher, Folder, Setup::KeyAndIV, Kind::File,
       "Twofish: Could not open output file", Left::Untouched},
      {"full device", true, Plain, "/dev/full", Setup::KeyAndIV, Kind::File, "Twofish: Error writing output file",
       Left::Untouched},
      {"full device", false, Cipher, "/dev/full", Setup::KeyAndIV, Kind::File,
       "Twofish: Error writing output file", Left::Untouched},
      {"same name", true, Plain, Plain, Setup::KeyAndIV, Kind::File, "", Left::Untouched},
      {"hard link", false, Cipher, Dir / "cipher-link", Setup::KeyAndIV, Kind::File, "", Left::Untouched},
      {"symbolic link", true, Plain, Dir / "plain-symlink", Setup::KeyAndIV, Kind::File, "", Left::Untouched},
      {"empty ciphertext", false, Empty, Existing, Setup::KeyAndIV, Kind::Input, "", Left::Untouched},
      {"broken block", false, Short, Existing, Setup::KeyAndIV, Kind::Input, "", Left::Untouched},
      {"pad beyond the piece", false, BadPad, Existing, Setup::KeyAndIV, Kind::Input, "", Left::Partial},
  };
  const Bytes Before = Pattern(777, 5);
  const Bytes PlainBytes = ReadFileBytes(Plain);
  const Bytes CipherBytes = ReadFileBytes(Cipher);
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.What << (C.Encrypt ? " encrypting" : " decrypting"));
    // Every case starts from the same state: a partial result must not pass for the old content,
    // nor a file left by an earlier case for one this case created.
    WriteFileBytes(Existing, Before);
    fs::remove(Fresh);
    TTwofish T;
    T.SetCipherMode(CBC);
    // The settings have to match those Keyed uses, because the pad case is encrypted through Keyed
    // and its output is compared with the plaintext.
    T.SetKeySize(TKeySize::Large256);
    if (C.Ready != Setup::Nothing) T.InitialiseString(BulkKey);
    if (C.Ready == Setup::KeyAndIV) T.LoadIVString(BulkIV);
    // Taken just before the operation, so that only descriptors it opens itself can make a
    // difference.
    const auto Open = OpenDescriptors();
    try {
      C.Encrypt ? T.EncryptFile(C.InName, C.OutName) : T.DecryptFile(C.InName, C.OutName);
      ADD_FAILURE() << "accepted";
    } catch (const Exception& E) {
      const std::string Text = E.what();
      switch (C.Class) {
        // The catch takes the common base, and the cast then tells which class was thrown: a
        // pointer to an unrelated class comes back null.
        case Kind::Key: EXPECT_NE(dynamic_cast<const EKeyError*>(&E), nullptr) << Text; break;
        case Kind::File: EXPECT_NE(dynamic_cast<const EFileError*>(&E), nullptr) << Text; break;
        case Kind::Input: EXPECT_NE(dynamic_cast<const EInputError*>(&E), nullptr) << Text; break;
      }
      if (C.Message.empty()) {
        EXPECT_EQ(Text.rfind("Twofish: ", 0), 0u) << Text;
      } else {
        EXPECT_EQ(Text, C.Message);
      }
    }
    EXPECT_EQ(OpenDescriptors(), Open) << "a descriptor was left open";
    EXPECT_EQ(ReadFileBytes(Plain), PlainBytes) << "an input is never touched";
    EXPECT_EQ(ReadFileBytes(Cipher), CipherBytes) << "an input is never touched";
    switch (C.Output) {
      case Left::Untouched:
        // Only this file has old content to compare. Where the output is another name for an
        // input, the two input checks above already cover it.
        if (C.OutName == Existing) {
          EXPECT_EQ(ReadFileBytes(Existing), Before);
        }
        break;
      case Left::Absent:
        EXPECT_FALSE(fs::exists(C.OutName));
        break;
      case Left::Partial:
        // The 4096 bytes are the one whole piece before the 16-byte final one, whose pad was
        // refused.
        EXPECT_EQ(ReadFileBytes(C.OutName), Bytes(Pad.begin(), Pad.begin() + 4096))
            << "pieces before the refused one stay written";
        break;
    }
  }
}

// A file beyond 4 GiB; it takes a while, so it runs only when asked for with
// TWOFISH_LARGE_FILE_TEST=1.
TEST_F(BulkFile, BeyondFourGiB) {
  // Only the presence of the variable counts, not its value. GTEST_SKIP returns from the test at
  // once.
  if (std::getenv("TWOFISH_LARGE_FILE_TEST") == nullptr) GTEST_SKIP() << "set TWOFISH_LARGE_FILE_TEST=1";
  // Beyond 32 bits, so a size or position cut to 32 bits would show up as 5000. 5000 leaves 8 over
  // a multiple of 16, hence the 8 bytes of pad expected below.
  constexpr std::int64_t Size = (std::int64_t{1} << 32) + 5000;
  const Bytes Marker = Pattern(64, 13);
  {
    // Writing only the last 64 bytes leaves a gap that reads as zeros, which avoids writing 4 GiB
    // here. The block closes the file before EncryptFile opens it.
    TFileStream Make(In, Platform::TFileMode::fmCreate);
    Make.SetPosition(Size - 64);
    Make.Write(Marker.data(), 64);
  }
  auto T = Keyed(TCipherMode::CBC);
  T->EncryptFile(In, Out);
  EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(Out)), Size + 8);
  T->LoadIVString(BulkIV);
  T->DecryptFile(Out, Back);
  ASSERT_EQ(static_cast<std::int64_t>(fs::file_size(Back)), Size);
  TFileStream Check(Back, Platform::TFileMode::fmOpenRead);
  // The marker lies past the 4 GiB border, so finding it here shows that positions were carried
  // whole through both directions.
  Check.SetPosition(Size - 64);
  Bytes Tail(64);
  Check.Read(Tail.data(), 64);
  EXPECT_EQ(Tail, Marker);
}

}  // namespace
}  // namespace Twofish
