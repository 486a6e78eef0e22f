// EncryptFile and DecryptFile against a run piece by piece through the bulk
// buffer: the same output and the same state left in the component (FBuffer
// whole, FChain, FHold, FBlock) over lengths of many pieces, and where a
// write fails part way.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <limits>
#include <string>

#include "support/BulkModel.h"
#include "support/FieldAccess.h"

namespace Twofish {
namespace {

using Test::AllBulkModes;
using Test::ByBlocks;
using Test::Bytes;
using Test::Keyed;
using Test::Pattern;
using Test::ReadFileBytes;
using Test::TempDir;
using Test::WriteFileBytes;

constexpr std::size_t Piece = 4096;
constexpr std::size_t NoLimit = std::numeric_limits<std::size_t>::max();

// The file operations as the buffer operations spell them: 4096-byte pieces,
// the one that reaches the end of the input being final (padded, or stripped
// by its last byte). The run stops after the piece whose output would pass
// byte Limit, as a run whose write fails there does.
Bytes PieceByPiece(TTwofish& T, const Bytes& In, bool Encrypt, std::size_t Limit = NoLimit) {
  Bytes Out;
  std::size_t From = 0;
  bool Final = false;
  do {
    auto N = static_cast<std::int32_t>(std::min(Piece, In.size() - From));
    std::copy_n(In.begin() + static_cast<std::ptrdiff_t>(From), N, T.Buffer().begin());
    From += static_cast<std::size_t>(N);
    Final = From == In.size();
    if (Encrypt && Final) {
      const auto P = static_cast<std::uint8_t>(16 - N % 16);
      std::fill_n(T.Buffer().begin() + N, P, P);
      N += P;
    }
    Encrypt ? T.EncryptBuffer(N) : T.DecryptBuffer(N);
    if (!Encrypt && Final) N -= T.Buffer()[static_cast<std::size_t>(N) - 1];
    Out.insert(Out.end(), T.Buffer().begin(), T.Buffer().begin() + N);
    if (Out.size() > Limit) break;
  } while (!Final);
  return Out;
}

// What a run leaves in the component.
Bytes StateOf(TTwofish& T) {
  TTwofishInspector I(T);
  Bytes S(T.Buffer().begin(), T.Buffer().end());
  for (const TBlock* B : {&I.Chain(), &I.Hold(), &I.Block()}) S.insert(S.end(), B->begin(), B->end());
  return S;
}

// Two components keyed alike whose bulk buffers hold the same leftovers, so
// that bytes a run does not overwrite compare too.
struct Pair {
  std::unique_ptr<TTwofish> Files, Model;
  explicit Pair(TCipherMode Mode) : Files(Keyed(Mode)), Model(Keyed(Mode)) {
    const Bytes Old = Pattern(TTwofish::BufferSize, 99);
    for (TTwofish* T : {Files.get(), Model.get()}) std::copy(Old.begin(), Old.end(), T->Buffer().begin());
  }
  void Restart() {
    Files->LoadIVString(Test::BulkIV);
    Model->LoadIVString(Test::BulkIV);
  }
};

class FilePieces : public testing::Test {
 protected:
  TempDir Dir;
  std::string In = Dir / "in";
  std::string Out = Dir / "out";
};

// Lengths of a few to fifty pieces, whole and not, with the final piece on
// either side of a piece's end; what one length leaves in FBuffer stays for
// the next.
TEST_F(FilePieces, SameOutputAndStateAsPieceByPiece) {
  const std::size_t Lengths[] = {0,      5000,         65520,         65535,  65536, 65537,
                                 69632,  131072 - 100, 131072,        135168, 200003};
  for (const auto Mode : AllBulkModes) {
    Pair P(Mode);
    for (const std::size_t N : Lengths) {
      SCOPED_TRACE(testing::Message() << "mode " << int(Mode) << " length " << N);
      const Bytes Plain = Pattern(N, static_cast<std::uint32_t>(N) + 3);
      WriteFileBytes(In, Plain);
      P.Restart();
      P.Files->EncryptFile(In, Out);
      const Bytes Cipher = PieceByPiece(*P.Model, Plain, true);
      ASSERT_EQ(ReadFileBytes(Out), Cipher);
      EXPECT_EQ(StateOf(*P.Files), StateOf(*P.Model));

      WriteFileBytes(In, Cipher);
      P.Restart();
      P.Files->DecryptFile(In, Out);
      ASSERT_EQ(PieceByPiece(*P.Model, Cipher, false), Plain);
      EXPECT_EQ(ReadFileBytes(Out), Plain);
      EXPECT_EQ(StateOf(*P.Files), StateOf(*P.Model));
    }
  }
}

// Lets the process write files up to Limit bytes only; a write beyond fails
// with EFBIG instead of ending the process.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(std::size_t Limit) {
    FSignal = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &FBefore);
    rlimit Now = FBefore;
    Now.rlim_cur = Limit;
    FSet = ::setrlimit(RLIMIT_FSIZE, &Now) == 0;
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &FBefore);
    std::signal(SIGXFSZ, FSignal);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
  bool Set() const { return FSet; }

 private:
  rlimit FBefore{};
  void (*FSignal)(int);
  bool FSet = false;
};

// A write that fails part way, early, on a piece boundary, late, before and
// in a final piece of 4112 bytes: the output keeps
// what got through, and the component stands where a run piece by piece
// stops.
TEST_F(FilePieces, AFailedWriteLeavesThePieceItStoppedAt) {
  const Bytes Plain = Pattern(3 * 65536 + 2 * Piece, 11);
  const std::size_t Limits[] = {100, 3 * Piece + 100, 5 * Piece, 65536 + 2 * Piece + 7, 3 * 65536 + 100,
                                3 * 65536 + Piece + 4};
  for (const auto Mode : AllBulkModes) {
    for (const bool Encrypt : {true, false}) {
      const Bytes Input = Encrypt ? Plain : PieceByPiece(*Keyed(Mode), Plain, true);
      WriteFileBytes(In, Input);
      for (const std::size_t Limit : Limits) {
        SCOPED_TRACE(testing::Message() << "mode " << int(Mode) << (Encrypt ? " encrypting" : " decrypting")
                                        << " limit " << Limit);
        Pair P(Mode);
        const Bytes Full = PieceByPiece(*Keyed(Mode), Input, Encrypt);
        const Bytes Expected = PieceByPiece(*P.Model, Input, Encrypt, Limit);
        {
          TFileSizeLimit Cap(Limit);
          ASSERT_TRUE(Cap.Set());
          EXPECT_THROW(Encrypt ? P.Files->EncryptFile(In, Out) : P.Files->DecryptFile(In, Out), EInOutError);
        }
        EXPECT_EQ(ReadFileBytes(Out), Bytes(Full.begin(), Full.begin() + static_cast<std::ptrdiff_t>(Limit)));
        EXPECT_EQ(StateOf(*P.Files), StateOf(*P.Model));
        EXPECT_GT(Expected.size(), Limit);
      }
    }
  }
}

// A final piece refused for its pad after a write before it failed: the
// write's failure is the one seen, and FBuffer holds the piece it stopped at.
TEST_F(FilePieces, AFailedWriteBeforeARefusedPad) {
  for (const auto Mode : AllBulkModes) {
    SCOPED_TRACE(testing::Message() << "mode " << int(Mode));
    Bytes Plain = Pattern(2 * Piece + 16, 13);
    Plain.back() = 17;  // decrypts to a pad count beyond the 16-byte final piece
    const Bytes Cipher = ByBlocks(*Keyed(Mode), Plain, true);
    WriteFileBytes(In, Cipher);
    Pair P(Mode);
    PieceByPiece(*P.Model, Cipher, false, Piece + 10);
    {
      TFileSizeLimit Cap(Piece + 10);
      ASSERT_TRUE(Cap.Set());
      EXPECT_THROW(P.Files->DecryptFile(In, Out), EInOutError);
    }
    EXPECT_EQ(StateOf(*P.Files), StateOf(*P.Model));
  }
}

}  // namespace
}  // namespace Twofish
