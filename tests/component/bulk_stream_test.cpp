// EncryptStream and DecryptStream: the bytes, the pieces they travel in, and
// the refusals of malformed or misbehaving input.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "support/BulkModel.h"
#include "support/FieldAccess.h"

namespace Twofish {
namespace {

using Test::AllBulkModes;
using Test::BulkIV;
using Test::BulkKey;
using Test::Padded;
using Test::Bytes;
using Test::ByBlocks;
using Test::ContentOf;
using Test::Fill;
using Test::Keyed;
using Test::ModelCiphertext;
using Test::Pattern;
using Test::TRecordingStream;

// Lengths on both sides of the block and piece borders. 4080 to 4095 all pad to a single piece of
// 4096, and 4096 is the first to need a second write, of 16 bytes.
const std::size_t Lengths[] = {0, 15, 16, 4080, 4081, 4090, 4095, 4096, 4097, 5000, 8192, 8193};

// The writes EncryptStream makes: whole pieces, then the padded rest alone.
std::vector<std::int32_t> EncryptWrites(std::size_t N) {
  // For 5000 this gives 4096 and then 904 + 16 - 8 = 912. For 4095 there is no whole piece, and
  // the rest with its pad is itself 4096 long.
  std::vector<std::int32_t> W(N / 4096, 4096);
  W.push_back(static_cast<std::int32_t>(N % 4096 + 16 - N % 16));
  return W;
}

// The writes DecryptStream makes for a plaintext of N bytes: every piece but
// the final one whole, then what is left of the final piece, if anything.
std::vector<std::int32_t> DecryptWrites(std::size_t N) {
  const std::size_t Size = N + 16 - N % 16;
  // Size - 1 keeps a final piece full when the ciphertext is a multiple of 4096: 8192 gives 4096,
  // not 0. A ciphertext of 4112 gives 16.
  const std::size_t Final = Size - 4096 * ((Size - 1) / 4096);
  std::vector<std::int32_t> W((Size - Final) / 4096, 4096);
  // When the final piece is nothing but pad, no empty write is expected. A plaintext of 4096 makes
  // one write, and an empty one makes none.
  if (N > Size - Final) W.push_back(static_cast<std::int32_t>(N - (Size - Final)));
  return W;
}

TEST(BulkStream, LengthsAndPiecesInEveryMode) {
  for (const auto Mode : AllBulkModes) {
    for (const std::size_t N : Lengths) {
      SCOPED_TRACE(testing::Message() << "mode " << int(Mode) << " length " << N);
      const Bytes Plain = Pattern(N, static_cast<std::uint32_t>(N));
      const Bytes Expected = ModelCiphertext(Mode, Plain);
      // A message of whole blocks still gets a full block of pad, so 16 bytes become 32 and 0
      // become 16.
      ASSERT_EQ(Expected.size(), 16 * (N / 16 + 1));

      auto T = Keyed(Mode);
      TRecordingStream Source, Cipher;
      Fill(Source, Plain);
      T->EncryptStream(Source, Cipher);
      EXPECT_EQ(ContentOf(Cipher), Expected);
      // Equal content is not enough: the sizes of the writes are compared too, so a change in how
      // the pieces are cut fails here.
      EXPECT_EQ(Cipher.Writes, EncryptWrites(N));
      EXPECT_EQ(Source.Position(), static_cast<std::int64_t>(N));
      const TBlock ChainAfterEncrypt = TTwofishInspector(*T).Chain();

      T->LoadIVString(BulkIV);
      TRecordingStream Back;
      // Encrypting left the position at the end, and DecryptStream reads from the current
      // position, so the stream is rewound first.
      Cipher.SetPosition(0);
      T->DecryptStream(Cipher, Back);
      EXPECT_EQ(ContentOf(Back), Plain);
      EXPECT_EQ(Back.Writes, DecryptWrites(N));
      EXPECT_EQ(TTwofishInspector(*T).Chain(), ChainAfterEncrypt) << "same MAC on both sides";
    }
  }
}

TEST(BulkStream, ReadsFromThePositionAndWritesAtThePosition) {
  auto T = Keyed(TCipherMode::CBC);
  const Bytes Data = Pattern(5000);
  TMemoryStream Source, Dest;
  Fill(Source, Data);
  // Only the 4000 bytes from here on are the message. They encrypt to 4016 and go after the 4
  // bytes already in Dest, so neither stream may be rewound by the operation.
  Source.SetPosition(1000);
  const Bytes Prefix = {'h', 'e', 'a', 'd'};
  Dest.Write(Prefix.data(), 4);
  T->EncryptStream(Source, Dest);

  Bytes Expected = Prefix;
  const Bytes Cipher = ModelCiphertext(TCipherMode::CBC, Bytes(Data.begin() + 1000, Data.end()));
  Expected.insert(Expected.end(), Cipher.begin(), Cipher.end());
  EXPECT_EQ(ContentOf(Dest), Expected);
  EXPECT_EQ(Dest.Position(), Dest.Size());

  // A source already at its end (or past it) is an empty message.
  TMemoryStream Empty;
  // 4000 bytes past the end of the data. The remainder counts as empty instead of negative, and
  // the result is a single block of pad.
  Source.SetPosition(9000);
  T->LoadIVString(BulkIV);
  T->EncryptStream(Source, Empty);
  EXPECT_EQ(ContentOf(Empty), ModelCiphertext(TCipherMode::CBC, {}));
}

TEST(BulkStream, ChainRunsOnAcrossCalls) {
  auto T = Keyed(TCipherMode::CFB);
  const Bytes A = Pattern(100, 1), B = Pattern(5000, 2);
  TMemoryStream SA, SB, CA, CB;
  Fill(SA, A);
  Fill(SB, B);
  T->EncryptStream(SA, CA);
  T->EncryptStream(SB, CB);

  auto Model = Keyed(TCipherMode::CFB);
  // Run only to move the model's chain past the first message, pad included. The second message is
  // then compared from that point.
  ByBlocks(*Model, Padded(A), true);
  EXPECT_EQ(ContentOf(CB), ByBlocks(*Model, Padded(B), true));
  EXPECT_NE(ContentOf(CB), ModelCiphertext(TCipherMode::CFB, B));
}

// The final piece loses as many bytes as its last byte says, whatever the
// pad before it: 0 keeps it whole, more than 16 cuts into the data, and a
// count beyond the piece is refused after the earlier pieces went out.
TEST(BulkStream, StripsByTheLastByteAlone) {
  struct Case {
    std::size_t Size;
    std::uint8_t Last;
    std::size_t Written;  // -1: refused
  };
  // The largest size_t, which no case can reach as a real length.
  const std::size_t Refused = static_cast<std::size_t>(-1);
  // The count is taken from the final piece, not the whole message. 8192 with 255 keeps 7937 bytes
  // because its final piece has 4096, while 4112 with 17 is refused because its final piece has
  // only 16.
  const Case Cases[] = {
      {16, 0, 16},       {48, 40, 8},          {48, 48, 0},      {48, 49, Refused},
      {16, 17, Refused}, {4112, 16, 4096},     {4112, 17, Refused}, {8192, 255, 8192 - 255},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "size " << C.Size << " last " << int(C.Last));
    // This stands for the message after padding. ByBlocks encrypts it as it is, so the chosen last
    // byte is exactly what DecryptStream finds at the end.
    Bytes Plain = Pattern(C.Size);
    Plain.back() = C.Last;
    auto T = Keyed(TCipherMode::CBC);
    TMemoryStream Source;
    // Encrypted through an object of its own, which leaves the chain of T at the IV for the
    // decryption.
    Fill(Source, ByBlocks(*Keyed(TCipherMode::CBC), Plain, true));
    TRecordingStream Dest;
    if (C.Written == Refused) {
      EXPECT_THROW(T->DecryptStream(Source, Dest), EInputError);
      // The whole pieces before the final one: 4096 for a size of 4112, and nothing for 16 or 48.
      const std::size_t Whole = (C.Size - 1) / 4096 * 4096;
      EXPECT_EQ(ContentOf(Dest), Bytes(Plain.begin(), Plain.begin() + static_cast<std::ptrdiff_t>(Whole)));
    } else {
      T->DecryptStream(Source, Dest);
      EXPECT_EQ(ContentOf(Dest), Bytes(Plain.begin(), Plain.begin() + static_cast<std::ptrdiff_t>(C.Written)));
    }
  }
}

TEST(BulkStream, MalformedLengthsAreRefusedBeforeReading) {
  // 0 is a multiple of 16 but still no ciphertext, as even an empty message encrypts to one block.
  // 4097 and 4104 start with a good piece, so they show that the length is judged before that
  // piece is processed.
  for (const std::size_t Size : {0u, 1u, 15u, 17u, 4097u, 4104u}) {
    SCOPED_TRACE(Size);
    auto T = Keyed(TCipherMode::OFB);
    TRecordingStream Source, Dest;
    Fill(Source, Pattern(Size));
    const TBlock Chain = TTwofishInspector(*T).Chain();
    try {
      T->DecryptStream(Source, Dest);
      ADD_FAILURE() << "accepted";
    } catch (const EInputError& E) {
      EXPECT_EQ(std::string(E.what()).rfind("Twofish: ", 0), 0u) << E.what();
    }
    // No read at all means the refusal rests on the size the stream reports, and the chain is left
    // ready for another call.
    EXPECT_TRUE(Source.Reads.empty());
    EXPECT_TRUE(Dest.Writes.empty());
    EXPECT_EQ(TTwofishInspector(*T).Chain(), Chain);
  }
}

TEST(BulkStream, RefusalsBeforeAnythingIsRead) {
  using Op = void (TTwofish::*)(TStream&, TStream&);
  // Both operations share one signature, so a member pointer runs the same checks on each.
  for (const Op Operation : {&TTwofish::EncryptStream, &TTwofish::DecryptStream}) {
    // No key, then no IV: the key check's messages.
    TTwofish NoKey;
    // Keyed but without an IV, in a mode that needs one. NoKey stays in its initial state, so the
    // key is what it lacks first.
    TTwofish NoIV;
    NoIV.SetCipherMode(TCipherMode::CBC);
    NoIV.InitialiseString(BulkKey);
    const std::pair<TTwofish*, const char*> KeyCases[] = {{&NoKey, "Twofish: Key not set"},
                                                          {&NoIV, "Twofish: IV not set"}};
    for (const auto& [T, Message] : KeyCases) {
      TRecordingStream Source, Dest;
      Fill(Source, Pattern(32));
      try {
        (T->*Operation)(Source, Dest);
        ADD_FAILURE() << "accepted";
      } catch (const EKeyError& E) {
        EXPECT_STREQ(E.what(), Message);
      }
      EXPECT_TRUE(Source.Reads.empty());
      EXPECT_TRUE(Dest.Writes.empty());
    }

    // One stream as both source and destination.
    auto T = Keyed(TCipherMode::CBC);
    TRecordingStream Both;
    Fill(Both, Pattern(32));
    // Filling the stream goes into the same record, so it is cleared to leave only writes made by
    // the operation.
    Both.Writes.clear();
    EXPECT_THROW((T.get()->*Operation)(Both, Both), EFileError);
    EXPECT_TRUE(Both.Reads.empty());
    EXPECT_TRUE(Both.Writes.empty());
    EXPECT_EQ(ContentOf(Both), Pattern(32));
  }
}

TEST(BulkStream, ShortTransfersRaise) {
  using Op = void (TTwofish::*)(TStream&, TStream&);
  for (const Op Operation : {&TTwofish::EncryptStream, &TTwofish::DecryptStream}) {
    for (const bool ShortRead : {true, false}) {
      SCOPED_TRACE(testing::Message() << "short read " << ShortRead);
      // ECB needs no IV, and 8192 is a valid length in both directions, so the short transfer is
      // the only thing that can fail.
      auto T = Keyed(TCipherMode::ECB);
      TRecordingStream Source, Dest;
      Fill(Source, Pattern(8192));
      (ShortRead ? Source.ReadLimit : Dest.WriteLimit) = 4000;
      EXPECT_THROW((T.get()->*Operation)(Source, Dest), EFileError);
      // 4000 of the 4096 bytes asked for is an error even when encrypting, as the stream reported
      // more than that. In the short write case the one read succeeds and the write after it
      // fails.
      EXPECT_EQ(Source.Reads.size(), 1u) << "nothing goes on after the short transfer";
      EXPECT_EQ(Dest.Writes.size(), ShortRead ? 0u : 1u);
    }
  }
}

// A stream may report any size and position. A negative one is refused
// before anything is read; a position past the end is an empty remainder.
TEST(BulkStream, SizeAndPositionAsTheStreamReportsThem) {
  // Only the reported numbers are false; the 64 bytes put in by Fill are really there. A read
  // would therefore succeed and be recorded.
  struct TReporting : TRecordingStream {
    std::int64_t ReportedSize = 0, ReportedPosition = 0;
    std::int64_t Size() override { return ReportedSize; }
    std::int64_t Position() override { return ReportedPosition; }
  };
  constexpr std::int64_t Min = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::int64_t Size, Position;
    bool Refused;
  };
  // With Min and Max, subtracting position from size would overflow, so the signs have to be
  // tested before the subtraction. 64 with Max is harmless there: the difference is negative and
  // counts as an empty remainder.
  const Case Cases[] = {{64, Min, true},  {64, -1, true},  {-1, 0, true},  {Min, 0, true},
                        {Min, Max, true}, {Max, Min, true}, {64, Max, false}, {64, 65, false}};
  using Op = void (TTwofish::*)(TStream&, TStream&);
  for (const Op Operation : {&TTwofish::EncryptStream, &TTwofish::DecryptStream}) {
    for (const auto& C : Cases) {
      SCOPED_TRACE(testing::Message() << "size " << C.Size << " position " << C.Position);
      auto T = Keyed(TCipherMode::CBC);
      const TBlock Chain = TTwofishInspector(*T).Chain();
      TReporting Source;
      Fill(Source, Pattern(64));
      Source.ReportedSize = C.Size;
      Source.ReportedPosition = C.Position;
      TRecordingStream Dest;
      if (C.Refused) {
        try {
          (T.get()->*Operation)(Source, Dest);
          ADD_FAILURE() << "accepted";
        } catch (const EFileError& E) {
          EXPECT_STREQ(E.what(), "Twofish: Input stream reports a negative size or position");
        }
        EXPECT_TRUE(Source.Reads.empty());
        EXPECT_TRUE(Dest.Writes.empty());
        EXPECT_EQ(TTwofishInspector(*T).Chain(), Chain);
      } else if (Operation == &TTwofish::EncryptStream) {
        T->EncryptStream(Source, Dest);
        EXPECT_EQ(ContentOf(Dest), ModelCiphertext(TCipherMode::CBC, {}));
      } else {
        // Nothing left is no ciphertext at all.
        EXPECT_THROW(T->DecryptStream(Source, Dest), EInputError);
        EXPECT_TRUE(Dest.Writes.empty());
      }
    }
  }
}

// A failure of the caller's stream reaches the caller as it was raised.
TEST(BulkStream, StreamExceptionsPassThrough) {
  struct TFailing : TMemoryStream {
    std::int32_t Read(void*, std::int32_t) override { throw std::runtime_error("socket gone"); }
  };
  auto T = Keyed(TCipherMode::ECB);
  TFailing Source;
  // Gives the stream a remainder, so that the operation has a reason to call Read and meet the
  // exception.
  Source.SetSize(64);
  TMemoryStream Dest;
  try {
    T->EncryptStream(Source, Dest);
    ADD_FAILURE() << "accepted";
  } catch (const std::runtime_error& E) {
    // The text is compared as well, which would expose an exception replaced by one with the
    // component's own wording.
    EXPECT_STREQ(E.what(), "socket gone");
  }
}

}  // namespace
}  // namespace Twofish
