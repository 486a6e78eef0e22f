// The pieces of seal and open that the scripts see only through files: the
// key derivation against RFC 5869, the header's layout, and the payload
// against the libgcrypt model for every thread count, with the chunks before
// a fault written and none after.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SealModel.h"
#include "cli/io/SpanStream.h"
#include "cli/seal/Format.h"
#include "cli/seal/Header.h"
#include "cli/seal/KeyDerivation.h"
#include "cli/seal/KeyFile.h"
#include "cli/seal/Payload.h"

namespace {

namespace Seal = Twofish::Cli::Seal;
using Twofish::Test::SealModel::TBytes;

TBytes Range(int From, int To) {
  TBytes Out;
  for (int i = From; i <= To; ++i) Out.push_back(static_cast<std::uint8_t>(i));
  return Out;
}

std::string HexOf(std::span<const std::uint8_t> Bytes) {
  std::string Out;
  char Pair[3];
  for (const std::uint8_t B : Bytes) {
    std::snprintf(Pair, sizeof Pair, "%02x", B);
    Out += Pair;
  }
  return Out;
}

// Collects what is written.
class TSink : public Twofish::TStream {
 public:
  std::int64_t Size() override { return static_cast<std::int64_t>(Data.size()); }
  std::int64_t Position() override { return Size(); }
  void SetPosition(std::int64_t) override {}
  std::int32_t Read(void*, std::int32_t) override { return 0; }
  std::int32_t Write(const void* Buffer, std::int32_t Count) override {
    const auto* Bytes = static_cast<const std::uint8_t*>(Buffer);
    Data.insert(Data.end(), Bytes, Bytes + Count);
    return Count;
  }
  TBytes Data;
};

class SealPieces : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Twofish::Test::SealModel::Start(); }
};

// RFC 5869's SHA-256 cases, the first 32 bytes of each output; the third has
// no salt and no info, as the header key has no salt.
TEST_F(SealPieces, HkdfGivesTheRfcOutputs) {
  struct TCase {
    TBytes Ikm, Salt, Info;
    const char* Okm;
  };
  const TCase Cases[] = {
      {TBytes(22, 0x0b), Range(0x00, 0x0c), Range(0xf0, 0xf9),
       "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf"},
      {Range(0x00, 0x4f), Range(0x60, 0xaf), Range(0xb0, 0xff),
       "b11e398dc80327a1c8e7f78c596a49344f012eda2d4efad8a050cc4c19afa97c"},
      {TBytes(22, 0x0b), {}, {}, "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d"},
  };
  for (const TCase& C : Cases) {
    Seal::TKey Out;
    const std::string Info(C.Info.begin(), C.Info.end());
    Seal::Hkdf(C.Ikm, C.Salt, Info, Out);
    EXPECT_EQ(HexOf(*Out), C.Okm);
  }
}

TEST_F(SealPieces, ChunkNoncesCountInElevenBytesThenFlagTheLast) {
  struct TCase {
    std::uint64_t Index;
    bool Last;
    const char* Nonce;
  };
  const TCase Cases[] = {
      {0, false, "000000000000000000000000"},
      {0, true, "000000000000000000000001"},
      {1, false, "000000000000000000000100"},
      {0x0102030405060708, true, "000000010203040506070801"},
      {~std::uint64_t{0}, false, "000000ffffffffffffffff00"},
  };
  for (const TCase& C : Cases) EXPECT_EQ(HexOf(Seal::ChunkNonce(C.Index, C.Last)), C.Nonce);
}

// Each field where the layout puts it, and read back as it was.
TEST_F(SealPieces, HeadersLieWhereTheLayoutSaysAndReadBack) {
  Seal::THeader Pass;
  Pass.Kind = Seal::TKeyKind::Passphrase;
  Pass.Argon2 = {0x01020304, 0x05060708, 1};
  Pass.Salt.fill(0x5a);
  Pass.Nonce.fill(0x6b);
  Pass.Mac.fill(0x7c);
  Seal::THeader Key;
  Key.Kind = Seal::TKeyKind::KeyFile;
  Key.KeyId.fill(0x4d);
  Key.Nonce.fill(0x6b);
  Key.Mac.fill(0x7c);
  const auto Repeat = [](const char* Pair, int Count) {
    std::string Out;
    for (int i = 0; i < Count; ++i) Out += Pair;
    return Out;
  };
  const std::string Magic = "54574f464953482d5345414c2d76310a";
  struct TCase {
    const Seal::THeader& Header;
    std::string Hex;
  };
  // Passphrase: kind 16, passes 17-20, memory 21-24, lanes 25, salt 26-41,
  // nonce 42-57, MAC 58-89. Key file: kind 16, key id 17-24, nonce 25-40,
  // MAC 41-72.
  const TCase Cases[] = {
      {Pass, Magic + "01" + "01020304" + "05060708" + "01" + Repeat("5a", 16) + Repeat("6b", 16) + Repeat("7c", 32)},
      {Key, Magic + "02" + Repeat("4d", 8) + Repeat("6b", 16) + Repeat("7c", 32)},
  };
  for (const TCase& C : Cases) {
    const Seal::THeaderBytes Raw = Seal::EncodeHeader(C.Header);
    EXPECT_EQ(HexOf(Raw.All()), C.Hex);
    EXPECT_EQ(Raw.Size, Seal::HeaderSize(C.Header.Kind));
    Twofish::Cli::TSpanStream Source(Raw.All());
    Seal::THeader Back;
    Seal::THeaderBytes BackRaw;
    Seal::ReadHeader(Source, Back, BackRaw);
    EXPECT_EQ(HexOf(BackRaw.All()), C.Hex);
    EXPECT_EQ(HexOf(Seal::EncodeHeader(Back).All()), C.Hex);
  }
}

TEST_F(SealPieces, KeyFileTextIsLowercaseHexAndALineBreak) {
  Seal::TKey Key;
  for (std::size_t i = 0; i < Key->size(); ++i) (*Key)[i] = static_cast<std::uint8_t>(i * 37 + 5);
  Seal::TKeyText Text;
  Seal::KeyText(Key, Text);
  EXPECT_EQ(std::string(Text->begin(), Text->end()), HexOf(*Key) + "\n");
}

TBytes Plaintext(std::size_t Size) {
  TBytes Out(Size);
  for (std::size_t i = 0; i < Size; ++i) Out[i] = static_cast<std::uint8_t>(i * 7 + i / 65536);
  return Out;
}

// A stream over Data; libc's memcpy takes no null pointer, even for no bytes,
// and an empty vector may have one.
Twofish::Cli::TSpanStream StreamOf(const TBytes& Data) {
  static constexpr std::uint8_t None = 0;
  return Twofish::Cli::TSpanStream(Data.empty() ? std::span<const std::uint8_t>(&None, 0) : std::span(Data));
}

Seal::TKey FixedKey() {
  Seal::TKey Key;
  for (std::size_t i = 0; i < Key->size(); ++i) (*Key)[i] = static_cast<std::uint8_t>(0xA0 + i);
  return Key;
}

// The model's bytes for every length around the chunk boundaries and every
// thread count, and back again.
TEST_F(SealPieces, PayloadIsTheModelsForAnyThreadCount) {
  const Seal::TKey Key = FixedKey();
  const TBytes KeyBytes(Key->begin(), Key->end());
  for (const std::size_t Size : {0ul, 1ul, 65535ul, 65536ul, 65537ul, 4 * 65536ul, 4 * 65536ul + 1, 9 * 65536ul + 77}) {
    const TBytes Plain = Plaintext(Size);
    const TBytes Expected = Twofish::Test::SealModel::SealPayload(KeyBytes, Plain);
    for (const unsigned Jobs : {1u, 2u, 3u, 8u, 64u, 1000u}) {
      SCOPED_TRACE("size " + std::to_string(Size) + ", jobs " + std::to_string(Jobs));
      Twofish::Cli::TSpanStream Source = StreamOf(Plain);
      TSink Sealed;
      Twofish::Cli::TProgress Quiet(false, -1);
      EXPECT_EQ(Seal::SealPayload(Key, Source, Sealed, Jobs, Quiet), Size);
      EXPECT_TRUE(Sealed.Data == Expected);
      Twofish::Cli::TSpanStream Back(Expected);
      TSink Opened;
      const Seal::TOpenEnd End = Seal::OpenPayload(Key, Back, Opened, Jobs, Quiet);
      EXPECT_EQ(End.Fault, Seal::TChunkFault::None);
      EXPECT_TRUE(Opened.Data == Plain);
    }
  }
}

// Whatever the threads finish first, exactly the chunks before the first bad
// one are written, and the fault names it.
TEST_F(SealPieces, OnlyTheChunksBeforeAFaultAreWritten) {
  const Seal::TKey Key = FixedKey();
  const TBytes KeyBytes(Key->begin(), Key->end());
  constexpr std::size_t Chunks = 12;
  const TBytes Plain = Plaintext(Chunks * 65536 - 100);
  const TBytes Sealed = Twofish::Test::SealModel::SealPayload(KeyBytes, Plain);
  for (const std::size_t Bad : {0ul, 1ul, 5ul, 11ul})
    for (const unsigned Jobs : {1u, 4u, 64u}) {
      SCOPED_TRACE("chunk " + std::to_string(Bad) + ", jobs " + std::to_string(Jobs));
      TBytes Damaged = Sealed;
      Damaged[Bad * 65552 + 9] ^= 0x40;
      // A second fault later must not be the one reported.
      if (Bad + 2 < Chunks) Damaged[(Bad + 2) * 65552 + 3] ^= 0x01;
      Twofish::Cli::TSpanStream Source(Damaged);
      TSink Opened;
      Twofish::Cli::TProgress Quiet(false, -1);
      const Seal::TOpenEnd End = Seal::OpenPayload(Key, Source, Opened, Jobs, Quiet);
      EXPECT_EQ(End.Fault, Bad + 1 == Chunks ? Seal::TChunkFault::DamagedLast : Seal::TChunkFault::Damaged);
      EXPECT_EQ(End.Chunk, Bad);
      EXPECT_EQ(End.GoodBytes, Bad * 65536);
      EXPECT_TRUE(Opened.Data == TBytes(Plain.begin(), Plain.begin() + static_cast<std::ptrdiff_t>(Bad * 65536)));
    }
}

}  // namespace
