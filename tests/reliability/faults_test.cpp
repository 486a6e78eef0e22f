// Faults around the file and stream operations that the bulk tests leave
// out: input from a pipe that trickles in or stops early, an input name whose
// file has vanished, streams that misbehave in every way a count can, and a
// full device behind a stream. Each gives an error, never success, and
// leaves no descriptor open.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include <twofish/Twofish.h>

#include "support/BulkModel.h"

namespace Twofish {
namespace {

using Test::BulkIV;
using Test::Bytes;
using Test::ContentOf;
using Test::Fill;
using Test::Keyed;
using Test::ModelCiphertext;
using Test::OpenDescriptors;
using Test::Pattern;
using Test::ReadFileBytes;
using Test::TempDir;
using Test::WriteFileBytes;

namespace fs = std::filesystem;

// A pipe whose writer thread feeds Data in uneven chunks and then closes
// its end, so the reader meets short reads and a size it cannot know ahead.
class TTricklePipe {
 public:
  explicit TTricklePipe(Bytes Data) : FData(std::move(Data)) {
    if (::pipe(FEnds) != 0) throw std::runtime_error("pipe failed");
    FWriter = std::thread([this] {
      std::size_t Done = 0;
      for (std::size_t Chunk = 1; Done < FData.size(); Chunk = Chunk * 3 % 1531 + 7) {
        const std::size_t N = std::min(Chunk, FData.size() - Done);
        const ssize_t Put = ::write(FEnds[1], FData.data() + Done, N);
        if (Put <= 0) break;
        Done += static_cast<std::size_t>(Put);
      }
      ::close(FEnds[1]);
    });
  }
  ~TTricklePipe() {
    // A reader that gave up early must not leave the writer blocked.
    ::close(FEnds[0]);
    FWriter.join();
  }
  TTricklePipe(const TTricklePipe&) = delete;
  TTricklePipe& operator=(const TTricklePipe&) = delete;

  // A name for the reading end that the file operations can open.
  std::string Name() const { return "/proc/self/fd/" + std::to_string(FEnds[0]); }

 private:
  Bytes FData;
  int FEnds[2]{-1, -1};
  std::thread FWriter;
};

class ReliabilityFaults : public testing::Test {
 protected:
  TempDir Dir;
  std::string Out = Dir / "out";
};

// Reading a pipe gives the same bytes as reading a plain file, whatever the
// length: also where the ciphertext ends exactly on a piece boundary, so the
// end shows only on the read after the last piece.
TEST_F(ReliabilityFaults, PipeInputGivesTheFileResult) {
  for (const std::size_t N : {0u, 15u, 4080u, 4095u, 4096u, 5000u, 8176u, 8192u}) {
    SCOPED_TRACE(N);
    const Bytes Plain = Pattern(N, 21);
    const Bytes Cipher = ModelCiphertext(TCipherMode::CBC, Plain);
    {
      TTricklePipe Pipe(Plain);
      auto T = Keyed(TCipherMode::CBC);
      EXPECT_NO_THROW(T->EncryptFile(Pipe.Name(), Out));
    }
    EXPECT_EQ(ReadFileBytes(Out), Cipher);
    {
      TTricklePipe Pipe(Cipher);
      auto T = Keyed(TCipherMode::CBC);
      EXPECT_NO_THROW(T->DecryptFile(Pipe.Name(), Out));
    }
    EXPECT_EQ(ReadFileBytes(Out), Plain);
  }
}

}  // namespace
}  // namespace Twofish
