// The chaining modes, the single-block operations and the CBC-MAC.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/FieldAccess.h"
#include "support/Hex.h"
#include "support/ModeModel.h"

namespace Twofish {
namespace {

using Test::BlockFromHex;
using Test::ToHex;
using Test::Xor;

// Drives a TTwofish block by block and compares the result with a model that builds each mode from
// single ECB operations of a second component. Make yields a keyed component with the IV loaded,
// EncryptAll and DecryptAll push blocks through it in order, and Model runs the same blocks
// through Test::ModeStep from a given chain value. The chain register belongs to the component and
// moves with each block in CBC, CFB and OFB, so a test that wants a fresh start loads the IV again
// or makes a new component. The Mac tests read that register through the CBC-MAC calls.
constexpr TCipherMode AllModes[] = {TCipherMode::ECB, TCipherMode::CBC, TCipherMode::CFB, TCipherMode::OFB};
const std::string Key = "0123456789abcdef0123456789abcdef";
// Exactly 16 characters, one block, which IVBlock relies on when it turns the string into a
// TBlock.
const std::string IV = "initial vector!!";

std::vector<TBlock> RandomBlocks(std::size_t n, std::uint32_t seed) {
  // A fixed seed gives the same blocks on every run, so a failure can be reproduced. Each byte
  // keeps the low 8 bits of one 32-bit draw.
  std::mt19937 rng(seed);
  std::vector<TBlock> v(n);
  for (auto& b : v)
    for (auto& x : b) x = static_cast<std::uint8_t>(rng());
  return v;
}

// A component keyed with Key in the given mode, IV loaded.
std::unique_ptr<TTwofish> Make(TCipherMode Mode, TKeySize Size = TKeySize::Large256) {
  auto t = std::make_unique<TTwofish>();
  // The size goes in before the key, because changing it later does not re-key the component.
  t->SetKeySize(Size);
  t->SetCipherMode(Mode);
  t->InitialiseString(Key);
  t->LoadIVString(IV);
  return t;
}

// The plain block cipher E and D, from single ECB operations of a second component.
struct Cipher {
  // ECB keeps no state between blocks, so E and D may be called in any order. The key has the
  // default Large256 size, so the model only fits components made at that size.
  std::unique_ptr<TTwofish> T = Make(TCipherMode::ECB);
  TBlock E(const TBlock& b) {
    TBlock o;
    T->EncryptBlock(b, o);
    return o;
  }
  TBlock D(const TBlock& b) {
    TBlock o;
    T->DecryptBlock(b, o);
    return o;
  }
};

// The modes as their formulas over E and D, from chain value c.
std::vector<TBlock> Model(TCipherMode m, bool Encrypt, TBlock c, const std::vector<TBlock>& in) {
  Cipher k;
  const auto E = [&k](const TBlock& b) { return k.E(b); };
  const auto D = [&k](const TBlock& b) { return k.D(b); };
  std::vector<TBlock> out;
  // The chain value c is carried from one step to the next, so the blocks must go in order. It is
  // a by-value parameter, which leaves the caller's block alone.
  for (const TBlock& b : in) out.push_back(Test::ModeStep(m, Encrypt, E, D, c, b));
  return out;
}

std::vector<TBlock> ModelEncrypt(TCipherMode m, TBlock c, const std::vector<TBlock>& p) { return Model(m, true, c, p); }
std::vector<TBlock> ModelDecrypt(TCipherMode m, TBlock c, const std::vector<TBlock>& ct) {
  return Model(m, false, c, ct);
}

// Starts from whatever chain t holds and leaves it moved on; nothing here reloads the IV.
std::vector<TBlock> EncryptAll(TTwofish& t, const std::vector<TBlock>& in) {
  std::vector<TBlock> out(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) t.EncryptBlock(in[i], out[i]);
  return out;
}

std::vector<TBlock> DecryptAll(TTwofish& t, const std::vector<TBlock>& in) {
  std::vector<TBlock> out(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) t.DecryptBlock(in[i], out[i]);
  return out;
}

TBlock IVBlock() { return BlockFromHex(ToHex(IV)); }

// An empty result means that nothing was raised, so comparing with a message also proves the
// throw. Exceptions not derived from Exception pass through.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

TEST(Modes, ZeroKeyKnownAnswers) {
  struct Case {
    TKeySize Size;
    int Bytes;
    const char* Cipher;
  } cases[] = {{TKeySize::Small128, 16, "9F589F5CF6122C32B6BFEC2F2AE8C35A"},
               {TKeySize::Med192, 24, "EFA71F788965BD4453F860178FC19101"},
               {TKeySize::Large256, 32, "57FF739D4DC92C1BD7FC01700CC8216F"}};
  for (const Case& c : cases) {
    // No mode is set and no IV loaded: a new component is in ECB, which needs none.
    TTwofish t;
    t.SetKeySize(c.Size);
    t.InitialiseString(std::string(static_cast<std::size_t>(c.Bytes), '\0'));
    TBlock out, back;
    t.EncryptBlock(TBlock{}, out);
    EXPECT_EQ(ToHex(out), c.Cipher);
    t.DecryptBlock(out, back);
    EXPECT_EQ(back, TBlock{});
  }
}

TEST(Modes, EachModeMatchesItsFormulaBothWays) {
  const auto plain = RandomBlocks(9, 1);
  for (TCipherMode m : AllModes) {
    SCOPED_TRACE(int(m));
    auto t = Make(m);
    const auto ct = EncryptAll(*t, plain);
    EXPECT_EQ(ct, ModelEncrypt(m, IVBlock(), plain));
    const TBlock chainAfterEncrypt = TTwofishInspector(*t).Chain();
    t->LoadIVString(IV);
    EXPECT_EQ(DecryptAll(*t, ct), plain);
    // A new component decrypts here, so t still holds the chain left by its own decryption for the
    // comparison below.
    EXPECT_EQ(DecryptAll(*Make(m), ct), ModelDecrypt(m, IVBlock(), ct));
    // Both directions end on the same chain: the last ciphertext block in CBC and CFB, the last
    // keystream block in OFB, and the untouched IV in ECB.
    EXPECT_EQ(TTwofishInspector(*t).Chain(), chainAfterEncrypt);
  }
}

TEST(Modes, ChainAfterTheLastBlock) {
  const auto plain = RandomBlocks(3, 2);
  for (TCipherMode m : {TCipherMode::CBC, TCipherMode::CFB, TCipherMode::OFB}) {
    auto t = Make(m);
    const auto ct = EncryptAll(*t, plain);
    // OFB chains the keystream, not the ciphertext. As ciphertext is plaintext XOR keystream,
    // XORing the last pair gives the keystream block back.
    const TBlock want = m == TCipherMode::OFB ? Xor(ct.back(), plain.back()) : ct.back();
    EXPECT_EQ(TTwofishInspector(*t).Chain(), want) << int(m);
  }
}

TEST(Modes, EcbIgnoresTheChainAndNeedsNoIV) {
  TTwofish t;
  t.InitialiseString(Key);
  // Written straight into the register instead of through LoadIVString, so the encryptions below
  // run with no IV loaded, and any chaining step would disturb the pattern.
  TTwofishInspector(t).Chain().fill(0x3C);
  const TBlock p = BlockFromHex("00112233445566778899AABBCCDDEEFF");
  TBlock a, b;
  t.EncryptBlock(p, a);
  t.EncryptBlock(p, b);
  EXPECT_EQ(a, b);
  TBlock untouched;
  untouched.fill(0x3C);
  EXPECT_EQ(TTwofishInspector(t).Chain(), untouched);
}

TEST(Modes, CbcEncryptsARepeatedBlockDifferently) {
  auto t = Make(TCipherMode::CBC);
  const TBlock p = BlockFromHex("000102030405060708090A0B0C0D0E0F");
  TBlock c1, c2;
  t->EncryptBlock(p, c1);
  t->EncryptBlock(p, c2);
  EXPECT_NE(c1, c2);
  // The chain after the first block is c1, so the second is E(p XOR c1).
  EXPECT_EQ(c2, Cipher().E(Xor(p, c1)));
}

TEST(Modes, OfbEncryptionOfCiphertextGivesPlaintext) {
  const auto plain = RandomBlocks(4, 3);
  auto t = Make(TCipherMode::OFB);
  const auto ct = EncryptAll(*t, plain);
  t->LoadIVString(IV);
  // OFB XORs the same keystream in both directions, so from the same IV a second encryption undoes
  // the first.
  EXPECT_EQ(EncryptAll(*t, ct), plain);
}

TEST(Modes, DecryptingWithoutReloadingTheIVFails) {
  const auto plain = RandomBlocks(2, 4);
  for (TCipherMode m : {TCipherMode::CBC, TCipherMode::CFB, TCipherMode::OFB}) {
    auto t = Make(m);
    const auto ct = EncryptAll(*t, plain);
    // In CBC and CFB only the first block comes out wrong, since the second depends on ct[0],
    // which is in the chain by then. In OFB the keystream simply runs on, so both blocks are
    // wrong.
    EXPECT_NE(DecryptAll(*t, ct), plain) << int(m);
  }
}

// The chain runs on across calls, a change of mode and a new key.
TEST(Modes, ChainPersistsAcrossModeChangeAndNewKey) {
  const auto plain = RandomBlocks(2, 5);
  auto t = Make(TCipherMode::CBC);
  TBlock c0, c1;
  t->EncryptBlock(plain[0], c0);
  t->SetCipherMode(TCipherMode::CFB);
  t->EncryptBlock(plain[1], c1);
  // CBC left c0 in the chain, so the CFB step must give plain[1] XOR E(c0); the model therefore
  // starts from c0 instead of the IV.
  EXPECT_EQ(c1, ModelEncrypt(TCipherMode::CFB, c0, {plain[1]})[0]);

  // The chain now holds c1, the CFB ciphertext, and has to survive this key load.
  t->InitialiseString("another key");
  TBlock c2;
  t->SetCipherMode(TCipherMode::OFB);
  t->EncryptBlock(plain[0], c2);
  TTwofish other;
  other.SetKeySize(TKeySize::Large256);
  other.InitialiseString("another key");
  TBlock keystream;
  // One ECB encryption of c1 under the new key is the first OFB keystream block, worked out
  // without any chain.
  other.EncryptBlock(c1, keystream);
  EXPECT_EQ(c2, Xor(plain[0], keystream));
}

TEST(Modes, ReloadingTheIVRestartsTheChain) {
  const auto plain = RandomBlocks(3, 6);
  for (TCipherMode m : {TCipherMode::CBC, TCipherMode::CFB, TCipherMode::OFB}) {
    auto t = Make(m);
    const auto first = EncryptAll(*t, plain);
    t->LoadIVString(IV);
    EXPECT_EQ(EncryptAll(*t, plain), first);
  }
}

TEST(Modes, InPlaceBlocksGiveTheSameResult) {
  const TBlock p = BlockFromHex("F0E1D2C3B4A5968778695A4B3C2D1E0F");
  for (TCipherMode m : AllModes) {
    TBlock separate, inPlace = p, back;
    Make(m)->EncryptBlock(p, separate);
    auto t = Make(m);
    // Input and output are the same object, so the step must finish with the input before
    // overwriting it. Each call gets a component of its own, so all start from the same chain.
    t->EncryptBlock(inPlace, inPlace);
    EXPECT_EQ(inPlace, separate) << int(m);
    Make(m)->DecryptBlock(separate, back);
    auto d = Make(m);
    d->DecryptBlock(separate, separate);
    EXPECT_EQ(separate, back);
    EXPECT_EQ(back, p);
  }
}

TEST(Modes, RoundTripForEveryKeySizeAndMode) {
  const auto plain = RandomBlocks(5, 7);
  for (TKeySize size : {TKeySize::Small128, TKeySize::Med192, TKeySize::Large256})
    for (TCipherMode m : AllModes) {
      const auto ct = EncryptAll(*Make(m, size), plain);
      EXPECT_EQ(DecryptAll(*Make(m, size), ct), plain);
    }
}

TEST(Modes, RefusedBlockOperationsChangeNothing) {
  TTwofish t;
  t.SetCipherMode(TCipherMode::CBC);
  t.InitialiseString(Key);
  TTwofishInspector in(t);
  // Three different fills, 9, 8 and 7, tell the block register, the chain and the output apart if
  // one leaks into another.
  in.Block().fill(9);
  in.Chain().fill(8);
  TBlock out;
  out.fill(7);
  EXPECT_EQ(ErrorOf([&] { t.EncryptBlock(TBlock{}, out); }), "Twofish: IV not set");
  EXPECT_EQ(ErrorOf([&] { t.DecryptBlock(TBlock{}, out); }), "Twofish: IV not set");
  TBlock seven;
  seven.fill(7);
  EXPECT_EQ(out, seven);
  EXPECT_EQ(in.Block()[0], 9);
  EXPECT_EQ(in.Chain()[0], 8);
}

// Runs of blocks give what the same blocks give step by step, traces included.
TEST(Modes, BlockRunsMatchSingleSteps) {
  for (TCipherMode m : AllModes)
    for (bool encrypt : {true, false})
      for (std::size_t blocks : {1u, 2u, 7u, 64u}) {
        SCOPED_TRACE(testing::Message() << int(m) << " enc " << encrypt << " blocks " << blocks);
        // Random data serves as ciphertext too, because every block decrypts to something; only
        // agreement between the two ways matters.
        const auto data = RandomBlocks(blocks, static_cast<std::uint32_t>(blocks));
        auto stepper = Make(m);
        const auto stepped = encrypt ? EncryptAll(*stepper, data) : DecryptAll(*stepper, data);
        auto runner = Make(m);
        // The run works on one contiguous buffer in place, so the blocks are copied into it: 7
        // blocks make 112 bytes.
        std::vector<std::uint8_t> bytes(blocks * 16);
        std::memcpy(bytes.data(), data.data(), bytes.size());
        TTwofishInspector(*runner).RunBlocks(bytes.data(), bytes.size(), encrypt);
        EXPECT_EQ(0, std::memcmp(bytes.data(), stepped.data(), bytes.size()));
        TTwofishInspector a(*runner), b(*stepper);
        EXPECT_EQ(a.Chain(), b.Chain());
        EXPECT_EQ(a.Block(), b.Block());
        EXPECT_EQ(a.Hold(), b.Hold());
      }
}

TEST(Mac, IsTheIVRightAfterLoadingIt) {
  TTwofish t;
  t.SetCipherMode(TCipherMode::CBC);
  t.InitialiseString(Key);
  std::string iv;
  // The first byte is zero, so the string is built by appending; a C string literal would end
  // there.
  for (int i = 0; i < 16; ++i) iv += static_cast<char>(i);
  t.LoadIVString(iv);
  TBlock mac;
  // Nothing has been encrypted yet, so the chain, and with it the MAC, is still the IV.
  t.CBCMACBlock(mac);
  EXPECT_EQ(ToHex(mac), "000102030405060708090A0B0C0D0E0F");
  std::string text;
  t.CBCMACString(text);
  EXPECT_EQ(text, "000102030405060708090A0B0C0D0E0F");
}

TEST(Mac, IsTheLastCiphertextBlockAfterEncryptingAndDecrypting) {
  const auto plain = RandomBlocks(4, 8);
  auto sender = Make(TCipherMode::CBC);
  const auto ct = EncryptAll(*sender, plain);
  auto receiver = Make(TCipherMode::CBC);
  // The plaintext is dropped: only the chain counts, and CBC decryption also leaves the last
  // ciphertext block there.
  DecryptAll(*receiver, ct);
  TBlock a, b;
  sender->CBCMACBlock(a);
  receiver->CBCMACBlock(b);
  EXPECT_EQ(a, ct.back());
  EXPECT_EQ(b, ct.back());
  std::string text;
  receiver->CBCMACString(text);
  EXPECT_EQ(text, ToHex(ct.back()));
  EXPECT_EQ(text.size(), 32u);
}

// Every failing combination: which message each MAC operation gives, and
// what it leaves in its output.
TEST(Mac, FailuresFollowTheirOrderOfChecks) {
  const char* mode = "Twofish: Mode must be CBC for CBCMAC";
  const char* key = "Twofish: Key not set";
  const char* iv = "Twofish: IV not set";
  // The block call checks mode, then key, then IV. The string call checks key, then IV unless the
  // mode is ECB, and the mode last. So CFB with a key but no IV gives the mode message from the
  // first and the IV message from the second, while ECB in that state gives the mode message from
  // both.
  struct Case {
    TCipherMode Mode;
    bool Key, IV;
    const char* Block;
    const char* String;
  } cases[] = {
      {TCipherMode::ECB, false, false, mode, key}, {TCipherMode::CFB, false, true, mode, key},
      {TCipherMode::CFB, true, false, mode, iv},   {TCipherMode::OFB, true, false, mode, iv},
      {TCipherMode::CFB, true, true, mode, mode},  {TCipherMode::OFB, true, true, mode, mode},
      {TCipherMode::ECB, true, false, mode, mode}, {TCipherMode::CBC, false, true, key, key},
      {TCipherMode::CBC, true, false, iv, iv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Mode) << " key " << c.Key << " iv " << c.IV);
    TTwofish t;
    t.SetCipherMode(c.Mode);
    if (c.Key) t.InitialiseString(Key);
    // An IV is accepted without a key, which is how the rows with only an IV come about.
    if (c.IV) t.LoadIVString(IV);
    TBlock mac;
    // A nonzero fill, so that the clearing shows.
    mac.fill(0xEE);
    std::string text = "kept";
    EXPECT_EQ(ErrorOf([&] { t.CBCMACBlock(mac); }), c.Block);
    EXPECT_EQ(mac, TBlock{}) << "the block is cleared before the checks";
    EXPECT_EQ(ErrorOf([&] { t.CBCMACString(text); }), c.String);
    EXPECT_EQ(text, "kept");
    // ErrorOf accepts any Exception, so the exact type is pinned here.
    EXPECT_THROW(t.CBCMACBlock(mac), EKeyError);
  }
}

}  // namespace
}  // namespace Twofish
