// PadIsValid: true after every well-formed decryption, in every mode and over
// every cut of the final piece, from streams and from files; false for the
// last blocks that are not the component's pad, and for nearly every wrong key.
#include <gtest/gtest.h>

#include <string>

#include <twofish/PadCheck.h>

#include "support/BulkModel.h"

namespace Twofish {
namespace {

using Test::AllBulkModes;
using Test::Bytes;
using Test::ContentOf;
using Test::Fill;
using Test::Keyed;
using Test::Pattern;

// Plaintext lengths whose final pieces end at each kind of boundary.
const std::size_t Lengths[] = {0, 1, 15, 16, 4080, 4095, 4096, 4097, 8191};

Bytes StreamEncrypt(TTwofish& T, const Bytes& Plain) {
  TMemoryStream In;
  TMemoryStream Out;
  Fill(In, Plain);
  T.EncryptStream(In, Out);
  return ContentOf(Out);
}

TEST(PadIsValid, AfterEveryRightDecryption) {
  for (const TCipherMode Mode : AllBulkModes)
    for (const std::size_t N : Lengths) {
      const Bytes Plain = Pattern(N);
      const Bytes Sealed = StreamEncrypt(*Keyed(Mode), Plain);
      auto T = Keyed(Mode);
      TMemoryStream In;
      TMemoryStream Out;
      Fill(In, Sealed);
      T->DecryptStream(In, Out);
      ASSERT_EQ(ContentOf(Out), Plain);
      EXPECT_TRUE(PadIsValid(*T)) << "stream, mode " << int(Mode) << ", " << N << " bytes";

      Twofish::Test::TempDir Dir;
      Twofish::Test::WriteFileBytes(Dir / "sealed", Sealed);
      auto F = Keyed(Mode);
      F->DecryptFile(Dir / "sealed", Dir / "opened");
      ASSERT_EQ(Twofish::Test::ReadFileBytes(Dir / "opened"), Plain);
      EXPECT_TRUE(PadIsValid(*F)) << "file, mode " << int(Mode) << ", " << N << " bytes";

      auto S = Keyed(Mode);
      S->SetStringMode(TStringMode::smNormal);
      std::string Opened;
      S->DecryptString(std::string(Sealed.begin(), Sealed.end()), Opened);
      ASSERT_EQ(Bytes(Opened.begin(), Opened.end()), Plain);
      EXPECT_TRUE(PadIsValid(*S)) << "string, mode " << int(Mode) << ", " << N << " bytes";
    }
}

// A two-block ciphertext whose second block decrypts to the given tail
// (the rest 0xAA), so that DecryptStream drops at most 32 bytes.
TEST(PadIsValid, OnlyTheComponentsPadPasses) {
  struct TCase {
    Bytes Tail;
    bool Valid;
  };
  const auto Filled = [](std::size_t N, std::uint8_t V) { return Bytes(N, V); };
  const TCase Cases[] = {
      {{1}, true},
      {{2, 2}, true},
      {{3, 2}, false},
      {{0}, false},
      {{17}, false},
      {{5, 5, 5, 5}, false},
      {Filled(16, 16), true},
      {[&] { auto T = Filled(16, 16); T[0] = 15; return T; }(), false},
      {{16, 16}, false},
  };
  for (const TCipherMode Mode : AllBulkModes)
    for (const auto& C : Cases) {
      Bytes Plain(32, 0xAA);
      std::copy(C.Tail.begin(), C.Tail.end(), Plain.end() - static_cast<std::ptrdiff_t>(C.Tail.size()));
      auto E = Keyed(Mode);
      std::copy(Plain.begin(), Plain.end(), E->Buffer().begin());
      E->EncryptBuffer(32);
      TMemoryStream In;
      TMemoryStream Out;
      Fill(In, Bytes(E->Buffer().begin(), E->Buffer().begin() + 32));
      auto D = Keyed(Mode);
      D->DecryptStream(In, Out);
      EXPECT_EQ(PadIsValid(*D), C.Valid) << "mode " << int(Mode) << ", last byte " << int(C.Tail.back())
                                         << ", tail of " << C.Tail.size();
    }
}

// A wrong key gives a valid pad about once in 256 tries: of 1000, a handful
// at most, where the component's own decryption raises for none of them.
TEST(PadIsValid, RefusesNearlyEveryWrongKey) {
  for (const TCipherMode Mode : {TCipherMode::ECB, TCipherMode::CBC, TCipherMode::CFB}) {
    const Bytes Sealed = StreamEncrypt(*Keyed(Mode), Pattern(1000));
    int Passed = 0;
    for (int i = 0; i < 1000; ++i) {
      TTwofish T;
      T.SetKeySize(TKeySize::Large256);
      T.SetCipherMode(Mode);
      T.InitialiseString("wrong key " + std::to_string(i));
      T.LoadIVString(Twofish::Test::BulkIV);
      TMemoryStream In;
      TMemoryStream Out;
      Fill(In, Sealed);
      try {
        T.DecryptStream(In, Out);
      } catch (const EInputError&) {
        continue;  // a count beyond the final piece: refused already
      }
      Passed += PadIsValid(T) ? 1 : 0;
    }
    EXPECT_LE(Passed, 15) << "mode " << int(Mode);
  }
}

}  // namespace
}  // namespace Twofish
