// Values outside the three enumerations, as a cast can make them: no data
// operation produces output with one, each refuses before anything changes,
// and the mode steps, which cannot fail, give zeros instead of their input.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/BulkModel.h"
#include "support/FieldAccess.h"

namespace Twofish {
namespace {

using Test::BulkIV;
using Test::BulkKey;
using Test::Bytes;
using Test::ContentOf;
using Test::Fill;
using Test::Pattern;
using Test::TempDir;

// What a refusal must leave as it was: the registers and the bulk buffer.
struct TSnapshot {
  TBlock Chain, Hold, Block;
  Bytes Buffer;
  bool operator==(const TSnapshot&) const = default;
};

TSnapshot SnapshotOf(TTwofish& T) {
  TTwofishInspector In(T);
  return {In.Chain(), In.Hold(), In.Block(), Bytes(T.Buffer().begin(), T.Buffer().end())};
}

// The message of the EKeyError F raised, or "" when it raised none.
std::string KeyErrorOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const EKeyError& E) {
    return E.Message();
  }
  return "";
}

// Keyed in CBC with an IV and a block run, so the chain and registers hold
// something a wrongful step would change.
void Prime(TTwofish& T) {
  T.SetKeySize(TKeySize::Large256);
  T.SetCipherMode(TCipherMode::CBC);
  T.InitialiseString(BulkKey);
  T.LoadIVString(BulkIV);
  TBlock Out;
  T.EncryptBlock(TBlock{1, 2, 3}, Out);
}

TEST(OutOfRange, CipherModeIsRefusedByEveryDataOperation) {
  const std::string Refusal = "Twofish: Cipher mode must be ECB, CBC, CFB or OFB";
  TempDir Dir;
  Twofish::Test::WriteFileBytes(Dir / "plain", Pattern(100));
  for (const std::uint8_t Value : {std::uint8_t{4}, std::uint8_t{7}, std::uint8_t{255}}) {
    SCOPED_TRACE(int(Value));
    TTwofish T;
    Prime(T);
    T.SetCipherMode(static_cast<TCipherMode>(Value));
    const TSnapshot Before = SnapshotOf(T);
    const std::string Plain = "attack at dawn";
    std::string Out = "untouched";
    std::string MacText = "untouched";
    TBlock Block{};
    TMemoryStream Source, Dest;
    Fill(Source, Pattern(64));
    const std::pair<const char*, std::function<void()>> Operations[] = {
        {"CheckKeys", [&] { T.CheckKeys(); }},
        {"EncryptBlock", [&] { T.EncryptBlock(TBlock{9}, Block); }},
        {"DecryptBlock", [&] { T.DecryptBlock(TBlock{9}, Block); }},
        {"EncryptBuffer", [&] { T.EncryptBuffer(64); }},
        {"DecryptBuffer", [&] { T.DecryptBuffer(64); }},
        {"EncryptStream", [&] { T.EncryptStream(Source, Dest); }},
        {"DecryptStream", [&] { T.DecryptStream(Source, Dest); }},
        {"EncryptFile", [&] { T.EncryptFile(Dir / "plain", Dir / "out"); }},
        {"DecryptFile", [&] { T.DecryptFile(Dir / "plain", Dir / "out"); }},
        {"EncryptString", [&] { T.EncryptString(Plain, Out); }},
        {"DecryptString", [&] { T.DecryptString(std::string(32, 'x'), Out); }},
        {"CBCMACString", [&] { T.CBCMACString(MacText); }},
    };
    for (const auto& [Name, Operation] : Operations) {
      SCOPED_TRACE(Name);
      EXPECT_EQ(KeyErrorOf(Operation), Refusal);
      EXPECT_EQ(SnapshotOf(T), Before);
    }
    EXPECT_EQ(Block, TBlock{});
    EXPECT_EQ(Out, "untouched");
    EXPECT_EQ(MacText, "untouched");
    EXPECT_EQ(Source.Position(), 0);
    EXPECT_EQ(Dest.Size(), 0);
    EXPECT_FALSE(std::filesystem::exists(Dir / "out"));
    // Not CBC, so the MAC's own check speaks first, as for ECB.
    EXPECT_EQ(KeyErrorOf([&] { T.CBCMACBlock(Block); }), "Twofish: Mode must be CBC for CBCMAC");
  }
}

// Without a key the key check still comes first, as in every mode.
TEST(OutOfRange, KeyCheckComesBeforeTheModeCheck) {
  TTwofish T;
  T.SetCipherMode(static_cast<TCipherMode>(9));
  EXPECT_EQ(KeyErrorOf([&] { T.CheckKeys(); }), "Twofish: Key not set");
  T.InitialiseString(BulkKey);
  EXPECT_EQ(KeyErrorOf([&] { T.CheckKeys(); }), "Twofish: Cipher mode must be ECB, CBC, CFB or OFB");
}

// The steps cannot fail: with no mode to run they leave sixteen zero bytes
// in FBlock and the chain where it was.
TEST(OutOfRange, ModeStepsGiveZerosAndKeepTheChain) {
  for (const bool Encrypt : {true, false}) {
    TTwofish T;
    Prime(T);
    T.SetCipherMode(static_cast<TCipherMode>(7));
    TTwofishInspector In(T);
    const TBlock Chain = In.Chain();
    In.Block() = TBlock{'p', 'l', 'a', 'i', 'n', 't', 'e', 'x', 't'};
    Encrypt ? T.EncryptBlockMode() : T.DecryptBlockMode();
    EXPECT_EQ(In.Block(), TBlock{});
    EXPECT_EQ(In.Chain(), Chain);
  }
}

TEST(OutOfRange, KeySizeIsRefusedByTheKeyLoaders) {
  const std::string Refusal = "Twofish: Key size must be Small128, Med192 or Large256";
  for (const std::uint8_t Value : {std::uint8_t{3}, std::uint8_t{7}, std::uint8_t{255}}) {
    SCOPED_TRACE(int(Value));
    TTwofish T;
    Prime(T);
    TTwofishInspector In(T);
    const auto SubKeys = std::vector<std::uint32_t>(In.SubKeys().begin(), In.SubKeys().end());
    const auto SBox = std::vector<std::uint32_t>(In.SBox().begin(), In.SBox().end());
    const TSnapshot Before = SnapshotOf(T);
    T.SetKeySize(static_cast<TKeySize>(Value));
    const Bytes Key = Pattern(32);
    EXPECT_EQ(KeyErrorOf([&] { T.InitialiseString("another key"); }), Refusal);
    EXPECT_EQ(KeyErrorOf([&] { T.InitialiseByte(Key, 32); }), Refusal);
    EXPECT_EQ(KeyErrorOf([&] { T.Twofish_Core_Key_setup(Key, 32); }), Refusal);
    // The key of before stays in force, its size with it.
    EXPECT_EQ(SnapshotOf(T), Before);
    EXPECT_EQ(In.KeyBits(), 256);
    EXPECT_EQ(std::vector<std::uint32_t>(In.SubKeys().begin(), In.SubKeys().end()), SubKeys);
    EXPECT_EQ(std::vector<std::uint32_t>(In.SBox().begin(), In.SBox().end()), SBox);
    EXPECT_TRUE(In.KeySet());
    // The length checks keep their place in front.
    EXPECT_EQ(KeyErrorOf([&] { T.InitialiseString(""); }), "Twofish: Zero length key is not valid");
  }
  // With no key before, none after.
  TTwofish Fresh;
  Fresh.SetKeySize(static_cast<TKeySize>(3));
  EXPECT_THROW(Fresh.InitialiseString(BulkKey), EKeyError);
  EXPECT_FALSE(TTwofishInspector(Fresh).KeySet());
}

TEST(OutOfRange, StringModeIsRefusedByTheStringOperations) {
  const std::string Refusal = "Twofish: String mode must be smEncode or smNormal";
  for (const std::uint8_t Value : {std::uint8_t{2}, std::uint8_t{128}, std::uint8_t{255}}) {
    SCOPED_TRACE(int(Value));
    TTwofish T;
    Prime(T);
    T.SetStringMode(static_cast<TStringMode>(Value));
    const TSnapshot Before = SnapshotOf(T);
    std::string Out = "untouched";
    std::string Same = std::string(32, 'q');
    EXPECT_EQ(KeyErrorOf([&] { T.EncryptString("attack at dawn", Out); }), Refusal);
    EXPECT_EQ(KeyErrorOf([&] { T.DecryptString(std::string(32, 'x'), Out); }), Refusal);
    EXPECT_EQ(KeyErrorOf([&] { T.EncryptString(Same, Same); }), Refusal);
    EXPECT_EQ(Out, "untouched");
    EXPECT_EQ(Same, std::string(32, 'q'));
    EXPECT_EQ(SnapshotOf(T), Before);
  }
}

}  // namespace
}  // namespace Twofish
