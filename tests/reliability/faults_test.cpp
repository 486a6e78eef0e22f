// Faults around the file and stream operations that the bulk tests leave
// out: input from a pipe that trickles in or stops early, an input name whose
// file has vanished, streams that misbehave in every way a count can, and a
// full device behind a stream. Each gives an error, never success, and
// leaves no descriptor open.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include <twofish/Twofish.h>

#include "support/BulkModel.h"

namespace Twofish {
namespace {

using Test::ByBlocks;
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
    // A reader that stops early turns the writer's next write into EPIPE,
    // not a signal that ends the test program.
    std::signal(SIGPIPE, SIG_IGN);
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

// Ciphertext from a pipe that is cut short or damaged: refused with
// EInputError once its last piece shows, the pieces before it written, and
// nothing left open.
TEST_F(ReliabilityFaults, BrokenCiphertextFromAPipe) {
  const Bytes Cipher = ModelCiphertext(TCipherMode::CBC, Pattern(5000, 22));  // 5008 bytes
  Bytes BadPad = Pattern(4112, 23);
  BadPad.back() = 17;  // more than the final 16-byte piece holds
  struct Case {
    const char* What;
    Bytes Data;
    std::size_t Written;  // plaintext bytes left in the output
  };
  const Case Cases[] = {
      {"nothing at all", {}, 0},
      {"cut inside a block", Bytes(Cipher.begin(), Cipher.begin() + 5000), 4096},
      {"cut inside the first piece", Bytes(Cipher.begin(), Cipher.begin() + 100), 0},
      {"pad beyond the final piece", ByBlocks(*Keyed(TCipherMode::CBC), BadPad, true), 4096},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    const auto Open = OpenDescriptors();
    {
      TTricklePipe Pipe(C.Data);
      auto T = Keyed(TCipherMode::CBC);
      try {
        T->DecryptFile(Pipe.Name(), Out);
        ADD_FAILURE() << "accepted";
      } catch (const EInputError& E) {
        EXPECT_EQ(std::string(E.what()).rfind("Twofish: ", 0), 0u) << E.what();
      }
    }
    EXPECT_EQ(OpenDescriptors(), Open);
    const Bytes Before(C.Data.begin(), C.Data.begin() + static_cast<std::ptrdiff_t>(C.Written));
    EXPECT_EQ(ReadFileBytes(Out), ByBlocks(*Keyed(TCipherMode::CBC), Before, false));
  }
}

// An input whose file has gone since it was named: a link left dangling, a
// file removed between two calls. The output of the earlier call stays.
TEST_F(ReliabilityFaults, VanishedInput) {
  const std::string In = Dir / "in";
  const std::string Link = Dir / "link";
  WriteFileBytes(In, Pattern(300));
  fs::create_symlink(In, Link);
  auto T = Keyed(TCipherMode::CFB);
  T->EncryptFile(Link, Out);
  const Bytes Done = ReadFileBytes(Out);
  fs::remove(In);

  using Op = void (TTwofish::*)(const std::string&, const std::string&);
  for (const Op Operation : {&TTwofish::EncryptFile, &TTwofish::DecryptFile}) {
    for (const std::string& Name : {In, Link}) {
      SCOPED_TRACE(Name);
      const auto Open = OpenDescriptors();
      try {
        (T.get()->*Operation)(Name, Out);
        ADD_FAILURE() << "accepted";
      } catch (const EFileError& E) {
        EXPECT_STREQ(E.what(), "Twofish: Input file not found");
      }
      EXPECT_EQ(OpenDescriptors(), Open);
      EXPECT_EQ(ReadFileBytes(Out), Done);
    }
  }
}

// A stream that answers one Read or one Write wrongly: moving nothing, a
// negative count, more than asked, or throwing. Counts give EFileError, a
// throw passes through as it was raised; nothing goes on after either.
class TMisbehavingStream : public TMemoryStream {
 public:
  enum class Fault { None, Nothing, Negative, TooMuch, Throws };
  Fault OnRead = Fault::None;
  Fault OnWrite = Fault::None;
  int Reads = 0;
  int Writes = 0;

  std::int32_t Read(void* Buffer, std::int32_t Count) override {
    ++Reads;
    return Answer(OnRead, TMemoryStream::Read(Buffer, Count));
  }
  std::int32_t Write(const void* Buffer, std::int32_t Count) override {
    ++Writes;
    return Answer(OnWrite, TMemoryStream::Write(Buffer, Count));
  }

 private:
  static std::int32_t Answer(Fault F, std::int32_t Moved) {
    switch (F) {
      case Fault::None: return Moved;
      case Fault::Nothing: return 0;
      case Fault::Negative: return -1;
      case Fault::TooMuch: return Moved + 1;
      case Fault::Throws: throw std::runtime_error("stream failed");
    }
    return Moved;
  }
};

TEST_F(ReliabilityFaults, MisbehavingStreams) {
  using Fault = TMisbehavingStream::Fault;
  using Op = void (TTwofish::*)(TStream&, TStream&);
  const Bytes Cipher = ModelCiphertext(TCipherMode::OFB, Pattern(9000, 24));
  for (const bool Encrypt : {true, false}) {
    const Op Operation = Encrypt ? &TTwofish::EncryptStream : &TTwofish::DecryptStream;
    for (const Fault F : {Fault::Nothing, Fault::Negative, Fault::TooMuch, Fault::Throws}) {
      for (const bool InRead : {true, false}) {
        SCOPED_TRACE(testing::Message() << (Encrypt ? "encrypt" : "decrypt") << " fault " << int(F)
                                        << (InRead ? " in Read" : " in Write"));
        auto T = Keyed(TCipherMode::OFB);
        TMisbehavingStream Source, Dest;
        Fill(Source, Encrypt ? Pattern(9000, 24) : Cipher);
        (InRead ? Source.OnRead : Dest.OnWrite) = F;
        if (F == Fault::Throws) {
          EXPECT_THROW((T.get()->*Operation)(Source, Dest), std::runtime_error);
        } else {
          EXPECT_THROW((T.get()->*Operation)(Source, Dest), EFileError);
        }
        EXPECT_EQ(Source.Reads, 1) << "nothing goes on after the fault";
        EXPECT_EQ(Dest.Writes, InRead ? 0 : 1);
      }
    }
  }
}

// A file stream on a full device as the destination: the stream's own
// EInOutError reaches the caller.
TEST_F(ReliabilityFaults, StreamOntoAFullDevice) {
  const Bytes Cipher = ModelCiphertext(TCipherMode::ECB, Pattern(5000, 25));
  for (const bool Encrypt : {true, false}) {
    SCOPED_TRACE(Encrypt ? "encrypt" : "decrypt");
    const auto Open = OpenDescriptors();
    {
      auto T = Keyed(TCipherMode::ECB);
      TMemoryStream Source;
      Fill(Source, Encrypt ? Pattern(5000, 25) : Cipher);
      TFileStream Full("/dev/full", Platform::TFileMode::fmOpenWrite);
      EXPECT_THROW(Encrypt ? T->EncryptStream(Source, Full) : T->DecryptStream(Source, Full), EInOutError);
    }
    EXPECT_EQ(OpenDescriptors(), Open);
  }
}

}  // namespace
}  // namespace Twofish
