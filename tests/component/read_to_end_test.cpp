// The file operations and the library's file stream read until a read gives
// nothing, whatever the file's size says: a proc file that reports 0 bytes,
// a sysfs attribute that reports 4096, a pipe reached by name. A caller's own
// stream is still taken at its Size (bulk_stream_test.cpp).
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/BulkModel.h"
#include "support/PseudoFiles.h"

namespace Twofish {
namespace {

using Test::Bytes;
using Test::Keyed;
using Test::ModelCiphertext;
using Test::Pattern;
using Test::ReadFileBytes;
using Test::TempDir;
using Test::TPseudoFile;

constexpr TCipherMode Mode = TCipherMode::CBC;

// Encrypts Name into Out by one way of reading it.
using TEncryptBy = std::function<void(TTwofish&, const std::string& Name, const std::string& Out)>;

void ByFile(TTwofish& T, const std::string& Name, const std::string& Out) { T.EncryptFile(Name, Out); }

void ByFileStream(TTwofish& T, const std::string& Name, const std::string& Out) {
  TFileStream Source(Name, Platform::TFileMode::fmOpenRead);
  TFileStream Dest(Out, Platform::TFileMode::fmCreate);
  T.EncryptStream(Source, Dest);
}

TEST(ReadToEnd, FilesWhoseSizeSaysOtherwise) {
  struct TCase {
    const char* What;
    std::optional<TPseudoFile> File;
  };
  const TCase Cases[] = {{"a proc file that reports 0 bytes", Twofish::Test::LongProcFile()},
                         {"a sysfs file that reports 4096 bytes", Twofish::Test::ShortSysFile()}};
  const std::pair<const char*, TEncryptBy> Ways[] = {{"EncryptFile", ByFile}, {"TFileStream", ByFileStream}};
  TempDir Dir;
  int Tried = 0;
  for (const auto& C : Cases) {
    if (!C.File) continue;
    ++Tried;
    for (const auto& [Way, Encrypt] : Ways) {
      SCOPED_TRACE(testing::Message() << C.What << " (" << C.File->Name << ") by " << Way);
      Encrypt(*Keyed(Mode), C.File->Name, Dir / "sealed");
      EXPECT_EQ(ReadFileBytes(Dir / "sealed"), ModelCiphertext(Mode, C.File->Content));
      Keyed(Mode)->DecryptFile(Dir / "sealed", Dir / "back");
      EXPECT_EQ(ReadFileBytes(Dir / "back"), C.File->Content);
    }
  }
  if (Tried == 0) GTEST_SKIP() << "no proc or sysfs file here holds still";
}

// A pipe opened by name as a file stream has a size of 0; its bytes come
// from a writer that closes its end once done.
class TNamedPipe {
 public:
  explicit TNamedPipe(Bytes Data) {
    if (::pipe(FEnds) != 0) throw std::runtime_error("pipe");
    FWriter = std::thread([this, Data = std::move(Data)] {
      for (std::size_t Done = 0; Done < Data.size();) {
        const ssize_t N = ::write(FEnds[1], Data.data() + Done, Data.size() - Done);
        if (N <= 0) break;
        Done += static_cast<std::size_t>(N);
      }
      ::close(FEnds[1]);
    });
  }
  ~TNamedPipe() {
    FWriter.join();
    ::close(FEnds[0]);
  }
  TNamedPipe(const TNamedPipe&) = delete;
  TNamedPipe& operator=(const TNamedPipe&) = delete;
  std::string Name() const { return "/proc/self/fd/" + std::to_string(FEnds[0]); }

 private:
  int FEnds[2] = {-1, -1};
  std::thread FWriter;
};

TEST(ReadToEnd, FileStreamsOverPipesBothWays) {
  for (const std::size_t N : {0u, 15u, 4096u, 5000u, 8192u, 20000u}) {
    SCOPED_TRACE(testing::Message() << N << " bytes");
    const Bytes Plain = Pattern(N, static_cast<std::uint32_t>(N));
    const Bytes Cipher = ModelCiphertext(Mode, Plain);
    TempDir Dir;
    {
      const TNamedPipe Pipe(Plain);
      TFileStream Source(Pipe.Name(), Platform::TFileMode::fmOpenRead);
      TMemoryStream Dest;
      Keyed(Mode)->EncryptStream(Source, Dest);
      EXPECT_EQ(Twofish::Test::ContentOf(Dest), Cipher);
    }
    {
      const TNamedPipe Pipe(Cipher);
      TFileStream Source(Pipe.Name(), Platform::TFileMode::fmOpenRead);
      TMemoryStream Dest;
      Keyed(Mode)->DecryptStream(Source, Dest);
      EXPECT_EQ(Twofish::Test::ContentOf(Dest), Plain);
    }
  }
}

// Read to the end, a ciphertext cut off the block grid or empty is still
// refused, where its end shows.
TEST(ReadToEnd, FileStreamsOverPipesRefuseBrokenLengths) {
  const Bytes Cipher = ModelCiphertext(Mode, Pattern(5000));
  for (const std::size_t N : {0u, 100u, 4096u + 8u, 5000u}) {
    SCOPED_TRACE(testing::Message() << N << " bytes");
    const TNamedPipe Pipe(Bytes(Cipher.begin(), Cipher.begin() + static_cast<std::ptrdiff_t>(N)));
    TFileStream Source(Pipe.Name(), Platform::TFileMode::fmOpenRead);
    TMemoryStream Dest;
    EXPECT_THROW(Keyed(Mode)->DecryptStream(Source, Dest), EInputError);
    // Whatever the writer still had to give is taken, so it never blocks.
    Bytes Rest(8192);
    while (Source.Read(Rest.data(), 8192) > 0) {
    }
  }
}

}  // namespace
}  // namespace Twofish
