// TStdStream: the component's stream operations over standard streams give
// the bytes of its string operations; the get and put positions go as the
// header says; and what a stream cannot do is refused with its message.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <streambuf>
#include <string>

#include <twofish/Messages.h>
#include <twofish/Twofish.h>

#include "support/TempDir.h"

namespace Twofish {
namespace {

TTwofish& Keyed(TTwofish& T) {
  T.SetKeySize(TKeySize::Large256);
  T.SetCipherMode(TCipherMode::CBC);
  T.SetStringMode(TStringMode::smNormal);
  T.InitialiseString("a key for the standard streams");
  T.LoadIVString("sixteen byte IV!");
  return T;
}

std::string Data(std::size_t N) {
  std::string S(N, '\0');
  for (std::size_t i = 0; i < N; ++i) S[i] = static_cast<char>(i * 131 + 7);
  return S;
}

TEST(StdStream, StreamOperationsGiveTheStringOperationsBytes) {
  for (const std::size_t N : {std::size_t{0}, std::size_t{15}, std::size_t{4096}, std::size_t{5000}}) {
    const std::string Plain = Data(N);
    TTwofish S;
    std::string Expected;
    Keyed(S).EncryptString(Plain, Expected);

    std::istringstream In(Plain);
    std::ostringstream Out;
    TTwofish T;
    TStdStream Source(In);
    TStdStream Dest(Out);
    Keyed(T).EncryptStream(Source, Dest);
    EXPECT_EQ(Out.str(), Expected) << N << " bytes, string streams";

    // A file through fstream, read back through one iostream.
    Twofish::Test::TempDir Dir;
    std::fstream File(Dir / "sealed", std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc);
    TStdStream Both(File);
    std::istringstream Again(Plain);
    TStdStream Source2(Again);
    TTwofish F;
    Keyed(F).EncryptStream(Source2, Both);
    Both.SetPosition(0);
    EXPECT_EQ(Both.Size(), static_cast<std::int64_t>(Expected.size()));
    std::ostringstream Opened;
    TStdStream OpenedStream(Opened);
    TTwofish D;
    Keyed(D).DecryptStream(Both, OpenedStream);
    EXPECT_EQ(Opened.str(), Plain) << N << " bytes, a file stream";
  }
}

TEST(StdStream, ReadAndWriteKeepTheirOwnPositions) {
  std::stringstream Text("abcdefgh");
  TStdStream S(Text);
  char Got[4] = {};
  ASSERT_EQ(S.Read(Got, 3), 3);  // get position 3, put position still 0
  EXPECT_EQ(std::string(Got, 3), "abc");
  EXPECT_EQ(S.Position(), 3);
  ASSERT_EQ(S.Write("XY", 2), 2);
  EXPECT_EQ(Text.str(), "XYcdefgh");
  S.SetPosition(5);  // both
  ASSERT_EQ(S.Read(Got, 2), 2);
  EXPECT_EQ(std::string(Got, 2), "fg");
  ASSERT_EQ(S.Write("Z", 1), 1);
  EXPECT_EQ(Text.str(), "XYcdeZgh");
  // The end gives a short read and leaves the stream usable.
  EXPECT_EQ(S.Read(Got, 4), 1);
  EXPECT_EQ(S.Read(Got, 4), 0);
  S.SetPosition(0);
  EXPECT_EQ(S.Read(Got, 2), 2);
  EXPECT_EQ(S.Size(), 8);
  EXPECT_EQ(S.Position(), 2) << "Size moved the get position";
}

// A buffer that gives bytes but cannot seek, as a pipe or std::cin.
class TUnseekable : public std::streambuf {
 public:
  TUnseekable() { setg(FData, FData, FData + sizeof FData); }

 private:
  char FData[4] = {'p', 'i', 'p', 'e'};
};

TEST(StdStream, WhatAStreamCannotDoIsRefused) {
  std::istringstream In("in");
  std::ostringstream Out;
  TUnseekable Pipe;
  std::istream Unseekable(&Pipe);
  char Byte = 0;
  struct TCase {
    const char* What;
    std::function<void()> Run;
    std::string_view Message;
  };
  const TCase Cases[] = {
      {"write to an input", [&] { TStdStream(In).Write("x", 1); }, Messages::StreamNotWritable},
      {"read from an output", [&] { TStdStream(Out).Read(&Byte, 1); }, Messages::StreamNotReadable},
      {"size of a pipe", [&] { TStdStream(Unseekable).Size(); }, Messages::StreamNotSeekable},
      {"position of a pipe", [&] { TStdStream(Unseekable).Position(); }, Messages::StreamNotSeekable},
      {"a negative position", [&] { TStdStream(In).SetPosition(-1); }, Messages::StreamNotSeekable},
  };
  for (const auto& C : Cases) {
    try {
      C.Run();
      ADD_FAILURE() << C.What << ": nothing raised";
    } catch (const EInOutError& E) {
      EXPECT_EQ(E.Message(), C.Message) << C.What;
    }
  }
  // A pipe still reads, and the component's stream operation says why it cannot take one.
  TStdStream P(Unseekable);
  char Got[4] = {};
  EXPECT_EQ(P.Read(Got, 4), 4);
  TTwofish T;
  std::ostringstream Sink;
  TStdStream Dest(Sink);
  EXPECT_THROW(Keyed(T).EncryptStream(P, Dest), EInOutError);
}

}  // namespace
}  // namespace Twofish
