// The text form in pieces gives the bytes of the component's string
// operations over the whole, wherever the pieces and the reads fall: encode,
// decode, the line break at the end, and encryption and decryption.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <twofish/Messages.h>
#include <twofish/Twofish.h>

#include "cli/commands/PieceRun.h"
#include "cli/io/SpanStream.h"
#include "cli/io/TextStreams.h"

namespace {

using namespace Twofish;
using namespace Twofish::Cli;

// Around the 4096-byte pieces, the 64 KiB chunks and the 3-byte groups.
const std::size_t Sizes[] = {0, 1, 2, 3, 4, 5, 4095, 4096, 4097, 49151, 49152, 49153, 65535, 65536, 65537, 200003};
const std::int32_t ReadCounts[] = {1, 7, 4096, 70000};

std::string Data(std::size_t N, std::uint32_t Seed = 7) {
  std::string S(N, '\0');
  for (auto& C : S) C = static_cast<char>((Seed = Seed * 1103515245u + 12345u) >> 24);
  return S;
}

TSpanStream Over(const std::string& S) { return TSpanStream({reinterpret_cast<const std::uint8_t*>(S.data()), S.size()}); }

std::string ReadThrough(TStream& S, std::int32_t Count) {
  std::string Out;
  std::string Chunk(static_cast<std::size_t>(Count), '\0');
  for (std::int32_t N = Count; N == Count;) {
    N = S.Read(Chunk.data(), Count);
    Out.append(Chunk.data(), static_cast<std::size_t>(N));
  }
  return Out;
}

// Collects what is written, as it is written.
class TCollect : public TMemoryStream {
 public:
  std::string Text() { return {reinterpret_cast<const char*>(Memory()), static_cast<std::size_t>(Size())}; }
};

TEST(TextStreams, EncodeInPiecesIsEncodeStringOfTheWhole) {
  for (const std::size_t N : Sizes)
    for (const std::int32_t Count : ReadCounts) {
      const std::string Bytes = Data(N);
      TCollect Out;
      TTextEncodeStream Text(Out);
      for (std::size_t At = 0; At < N; At += static_cast<std::size_t>(Count))
        Text.Write(Bytes.data() + At, static_cast<std::int32_t>(std::min<std::size_t>(Count, N - At)));
      Text.Finish();
      EXPECT_EQ(Out.Text(), TTwofish::EncodeString(Bytes) + "\n") << N << " bytes in writes of " << Count;
    }
}

TEST(TextStreams, DecodeInPiecesIsDecodeStringOfTheWhole) {
  for (const std::size_t N : Sizes)
    for (const char* End : {"", "\n", "\r\n"})
      for (const std::int32_t Count : ReadCounts) {
        const std::string Text = TTwofish::EncodeString(Data(N));
        const std::string Input = Text + End;
        TSpanStream Source = Over(Input);
        TTextDecodeStream Bytes(Source);
        EXPECT_EQ(ReadThrough(Bytes, Count), TTwofish::DecodeString(Text))
            << N << " bytes, " << std::string(End).size() << " line-end bytes, reads of " << Count;
      }
}

// One line break at the very end goes, whatever chunk it falls in; anything
// else stays.
TEST(TextStreams, OnlyOneFinalLineBreakIsDropped) {
  const std::pair<std::string, std::string> Ends[] = {
      {"\n", ""}, {"\r\n", ""}, {"\r", "\r"}, {"\n\n", "\n"}, {"\r\n\r\n", "\r\n"}, {"x", "x"}, {"\n\r", "\n\r"}};
  for (const std::size_t N : {std::size_t{0}, std::size_t{65534}, std::size_t{65535}, std::size_t{65536}})
    for (const auto& [End, Kept] : Ends) {
      const std::string Body(N, 'b');
      const std::string Input = Body + End;
      TSpanStream Source = Over(Input);
      TLineEndTrimmed Trimmed(Source);
      EXPECT_EQ(ReadThrough(Trimmed, 4096), Body + Kept) << N << " bytes and " << End.size() << " at the end";
    }
}

// A character outside the alphabet is named with its position in the whole
// text, past the first chunk too.
TEST(TextStreams, ABadCharacterIsPlacedInTheWholeText) {
  for (const std::size_t At : {std::size_t{0}, std::size_t{65535}, std::size_t{65536}, std::size_t{100000}}) {
    std::string Text = TTwofish::EncodeString(Data(150000));
    Text[At] = '*';
    TSpanStream Source = Over(Text);
    TTextDecodeStream Bytes(Source);
    try {
      ReadThrough(Bytes, 4096);
      ADD_FAILURE() << "no error for '*' at " << At;
    } catch (const std::exception& E) {
      EXPECT_NE(std::string(E.what()).find("at position " + std::to_string(At + 1) + " "), std::string::npos)
          << E.what();
    }
  }
}

std::unique_ptr<TTwofish> Keyed(const std::string& Key) {
  auto T = std::make_unique<TTwofish>();
  T->SetKeySize(TKeySize::Large256);
  T->SetCipherMode(TCipherMode::CBC);
  T->InitialiseString(Key);
  T->LoadIVString("sixteen byte IV!");
  return T;
}

TEST(TextStreams, PiecesGiveTheStringOperationsBytes) {
  for (const std::size_t N : Sizes) {
    const std::string Plain = Data(N, 3);
    std::string Whole;
    Keyed("the key")->EncryptString(Plain, Whole);  // smEncode
    TSpanStream Source = Over(Plain);
    TCollect Out;
    TTextEncodeStream Text(Out);
    RunTextPieces(*Keyed("the key"), TDirection::Encrypt, TLastPiece::Stream, Source, Text);
    Text.Finish();
    ASSERT_EQ(Out.Text(), Whole + "\n") << N << " bytes";

    // Under a wrong key DecryptString strips by its own rule, without an error.
    for (const char* Key : {"the key", "a wrong key", "another wrong key"}) {
      std::string Expected;
      Keyed(Key)->DecryptString(Whole, Expected);
      TSpanStream Cipher = Over(Whole);
      TTextDecodeStream Bytes(Cipher);
      TCollect Opened;
      RunTextPieces(*Keyed(Key), TDirection::Decrypt, TLastPiece::String, Bytes, Opened);
      EXPECT_EQ(Opened.Text(), Expected) << N << " bytes, key '" << Key << "'";
    }
  }
}

// Ciphertext off the block grid: DecryptString's own messages, also when the
// last piece follows whole ones.
TEST(TextStreams, LengthsOffTheGridGiveDecryptStringsMessages) {
  for (const std::size_t N : {std::size_t{0}, std::size_t{5}, std::size_t{17}, std::size_t{4096 + 5}, std::size_t{8192 + 20}}) {
    const std::string Text = TTwofish::EncodeString(Data(N));
    std::string Expected;
    try {
      std::string Ignored;
      Keyed("k")->DecryptString(Text, Ignored);
    } catch (const EInputError& E) {
      Expected = E.Message();
    }
    ASSERT_FALSE(Expected.empty()) << N;
    TSpanStream Cipher = Over(Text);
    TTextDecodeStream Bytes(Cipher);
    TCollect Opened;
    try {
      RunTextPieces(*Keyed("k"), TDirection::Decrypt, TLastPiece::String, Bytes, Opened);
      ADD_FAILURE() << "no error for " << N << " bytes";
    } catch (const EInputError& E) {
      EXPECT_EQ(E.Message(), Expected) << N << " bytes";
    }
  }
}

}  // namespace
