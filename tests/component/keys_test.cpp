// Keys, IV, the precondition check, the wipe and the properties of TTwofish.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/Hex.h"
#include "support/FieldAccess.h"

namespace Twofish {
namespace {

using Bytes = std::vector<std::uint8_t>;

// CheckKeysFollowsTheReadinessTable treats ECB apart from the other three, which also need an IV.
constexpr TCipherMode AllModes[] = {TCipherMode::ECB, TCipherMode::CBC, TCipherMode::CFB, TCipherMode::OFB};

// The whole key state, for comparing two keyings.
struct KeyState {
  // Zero until a key is loaded; afterwards the size the load used, which can differ from the
  // current KeySize property.
  std::int32_t Bits;
  // 40, 4 and 1024 words in that order, as the new-instance test spells out.
  std::vector<std::uint32_t> SubKeys, SBoxKeys, SBox;
  // Compares whole vectors, so a test that must tolerate leftover words compares the members one
  // by one instead.
  bool operator==(const KeyState&) const = default;
};

// Takes copies, so a snapshot made before a call stays as it was while the component changes.
KeyState StateOf(TTwofish& t) {
  TTwofishInspector in(t);
  // Generic because the three arrays differ in length.
  auto v = [](auto s) { return std::vector<std::uint32_t>(s.begin(), s.end()); };
  return {in.KeyBits(), v(in.SubKeys()), v(in.SBoxKeys()), v(in.SBox())};
}

// KeySize has to be set before the load, since the load reads it and a later write does not rework
// the key. The component is dropped on return and the snapshot alone survives.
KeyState Keyed(TKeySize Size, const Bytes& Key) {
  TTwofish t;
  t.SetKeySize(Size);
  t.InitialiseByte(Key, static_cast<std::int32_t>(Key.size()));
  return StateOf(t);
}

// Values run on modulo 256: Counting(16, 0xF0) gives F0 to FF, and one more byte would be 00.
Bytes Counting(std::size_t n, std::uint8_t start = 1) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(start + i);
  return b;
}

// Built from iterators, so zero bytes inside the data are kept and do not end the string.
std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Runs f and returns the EKeyError message it raised, or "" if none.
std::string KeyErrorOf(const std::function<void()>& f) {
  // Another exception type is not caught here and fails the calling test.
  try {
    f();
  } catch (const EKeyError& e) {
    return e.Message();
  }
  return "";
}

TEST(Component, NewInstanceIsAllZeroWithDefaultProperties) {
  TTwofish t;
  TTwofishInspector in(t);
  EXPECT_EQ(t.CipherMode(), TCipherMode::ECB);
  EXPECT_EQ(t.KeySize(), TKeySize::Small128);
  EXPECT_EQ(t.StringMode(), TStringMode::smEncode);
  EXPECT_FALSE(in.KeySet());
  EXPECT_FALSE(in.IVSet());
  EXPECT_EQ(StateOf(t), (KeyState{0, std::vector<std::uint32_t>(40), std::vector<std::uint32_t>(4),
                                  std::vector<std::uint32_t>(1024)}));
  EXPECT_EQ(in.Chain(), TBlock{});
  EXPECT_EQ(t.GetVersion(), "1.00");
}

TEST(Component, OwnerDestroysTheComponent) {
  TComponent owner;
  // No delete follows, because the owner passed in takes charge of the component's lifetime.
  auto* t = new TTwofish(&owner);
  EXPECT_EQ(t->Owner(), &owner);
  ASSERT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), t);
}

// The readiness table: which message every mode gives in every state.
TEST(Component, CheckKeysFollowsTheReadinessTable) {
  // Ecb and Chained are the expected messages, with "" for no error. With key and IV both missing,
  // the key is the one reported.
  struct Case {
    bool Key, IV;
    const char* Ecb;
    const char* Chained;
  } cases[] = {
      {false, false, "Twofish: Key not set", "Twofish: Key not set"},
      {false, true, "Twofish: Key not set", "Twofish: Key not set"},
      {true, false, "", "Twofish: IV not set"},
      {true, true, "", ""},
  };
  for (const Case& c : cases) {
    for (TCipherMode m : AllModes) {
      TTwofish t;
      t.SetCipherMode(m);
      if (c.Key) t.InitialiseString("key");
      if (c.IV) t.LoadIVString("iv");
      SCOPED_TRACE(testing::Message() << "key " << c.Key << " iv " << c.IV << " mode " << int(m));
      EXPECT_EQ(KeyErrorOf([&] { t.CheckKeys(); }), m == TCipherMode::ECB ? c.Ecb : c.Chained);
    }
  }
}

TEST(Component, RejectedKeysLeaveThePreviousKeyInForce) {
  // One byte past the longest key allowed; KeyOf156BytesIsAccepted holds the other side of that
  // limit.
  const std::string tooLong(157, 'k');
  const Bytes four = Counting(4);
  struct Case {
    const char* Name;
    std::function<void(TTwofish&)> Load;
    const char* Message;
  } cases[] = {
      {"empty string", [](TTwofish& t) { t.InitialiseString(""); }, "Twofish: Zero length key is not valid"},
      {"157 bytes", [&](TTwofish& t) { t.InitialiseString(tooLong); },
       "Twofish: Key must be between 1 and 156 bytes"},
      {"Len 0", [&](TTwofish& t) { t.InitialiseByte(four, 0); }, "Twofish: Zero length key is not valid"},
      {"Len -1", [&](TTwofish& t) { t.InitialiseByte(four, -1); }, "Twofish: Zero length key is not valid"},
      {"Len past the array", [&](TTwofish& t) { t.InitialiseByte(four, 5); },
       "Twofish: Key length is larger than the key array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTwofish t;
    t.InitialiseString("the earlier key");
    // A successful load zeroes this block, so the mark surviving shows that the refusal comes
    // before any clearing.
    TTwofishInspector(t).Block()[0] = 0x55;
    const KeyState before = StateOf(t);
    EXPECT_EQ(KeyErrorOf([&] { c.Load(t); }), c.Message);
    EXPECT_EQ(StateOf(t), before);
    EXPECT_TRUE(TTwofishInspector(t).KeySet());
    EXPECT_EQ(TTwofishInspector(t).Block()[0], 0x55) << "a refused key must change nothing";
  }
}

TEST(Component, KeyOf156BytesIsAccepted) {
  TTwofish t;
  t.SetKeySize(TKeySize::Large256);
  // Far more than a 256-bit key uses: the load succeeds, but bytes 33 to 156 have no effect on the
  // key state.
  const Bytes key = Counting(156);
  t.InitialiseString(Str(key));
  EXPECT_EQ(StateOf(t), Keyed(TKeySize::Large256, Bytes(key.begin(), key.begin() + 32)));
}

// The key size comes from KeySize; the material is zero-extended or cut.
TEST(Component, KeySizeRulesDecideWhichBytesTakePart) {
  const Bytes k32 = Counting(32);
  auto prefix = [&](std::size_t n) { return Bytes(k32.begin(), k32.begin() + static_cast<std::ptrdiff_t>(n)); };
  auto zeroExtended = [&](std::size_t n, std::size_t to) {
    Bytes b = prefix(n);
    b.resize(to, 0);
    return b;
  };
  // A single zero byte is a valid key, unlike an empty one, and extends to sixteen zeroes.
  EXPECT_EQ(Keyed(TKeySize::Small128, {0}), Keyed(TKeySize::Small128, Bytes(16, 0)));
  EXPECT_EQ(Keyed(TKeySize::Large256, prefix(12)), Keyed(TKeySize::Large256, zeroExtended(12, 32)));
  EXPECT_EQ(Keyed(TKeySize::Small128, k32), Keyed(TKeySize::Small128, prefix(16)));
  EXPECT_EQ(Keyed(TKeySize::Med192, k32), Keyed(TKeySize::Med192, prefix(24)));
  // Shows that bytes 17 to 24 do count at 192 bits; without this, the line before would also pass
  // if they were ignored.
  EXPECT_NE(Keyed(TKeySize::Med192, k32), Keyed(TKeySize::Med192, prefix(16)));
  // The same 16 bytes are different keys at different sizes.
  EXPECT_NE(Keyed(TKeySize::Small128, prefix(16)).SubKeys, Keyed(TKeySize::Med192, prefix(16)).SubKeys);
  EXPECT_EQ(Keyed(TKeySize::Med192, prefix(16)), Keyed(TKeySize::Med192, zeroExtended(16, 24)));
  EXPECT_EQ(Keyed(TKeySize::Small128, k32).Bits, 128);
  // Five bytes still make a 192-bit key: the length of the material never picks the size.
  EXPECT_EQ(Keyed(TKeySize::Med192, prefix(5)).Bits, 192);
  EXPECT_EQ(Keyed(TKeySize::Large256, prefix(1)).Bits, 256);
}

TEST(Component, ByteKeyUsesOnlyItsFirstLenBytes) {
  const Bytes k32 = Counting(32);
  TTwofish t;
  t.SetKeySize(TKeySize::Large256);
  // The array holds 32 bytes and the size would take them all, so Len alone makes the second half
  // count as zeroes.
  t.InitialiseByte(k32, 16);
  Bytes expected(k32.begin(), k32.begin() + 16);
  expected.resize(32, 0);
  EXPECT_EQ(StateOf(t), Keyed(TKeySize::Large256, expected));
}

TEST(Component, StringAndByteKeysOfTheSameBytesAgree) {
  // Zero bytes, one of them first, and bytes above 0x7F would expose a string path that stops at a
  // terminator or sign-extends its characters.
  const Bytes key = {0x00, 0xFF, 0x80, 0x41, 0x00, 0x7F};
  for (TKeySize size : {TKeySize::Small128, TKeySize::Med192, TKeySize::Large256}) {
    TTwofish s;
    s.SetKeySize(size);
    s.InitialiseString(Str(key));
    EXPECT_EQ(StateOf(s), Keyed(size, key));
  }
}

TEST(Component, WritingKeySizeAfterALoadChangesNothingUntilTheNextLoad) {
  TTwofish t;
  t.InitialiseString("secret");
  const KeyState before = StateOf(t);
  t.SetKeySize(TKeySize::Large256);
  // Bits is still 128 here although KeySize already reads 256.
  EXPECT_EQ(StateOf(t), before);
  t.InitialiseString("secret");
  EXPECT_EQ(StateOf(t).Bits, 256);
}

TEST(Component, ShorterKeyAfterALongerOneMatchesAFreshLoad) {
  TTwofish t;
  t.SetKeySize(TKeySize::Large256);
  // A 256-bit key uses all four S-box key words, so the shorter load that follows has leftovers to
  // deal with.
  t.InitialiseString(Str(Counting(32, 0x90)));
  t.SetKeySize(TKeySize::Small128);
  t.InitialiseString("short");
  TTwofish fresh;
  fresh.InitialiseString("short");
  const KeyState a = StateOf(t), b = StateOf(fresh);
  EXPECT_EQ(a.Bits, b.Bits);
  EXPECT_EQ(a.SubKeys, b.SubKeys);
  EXPECT_EQ(a.SBox, b.SBox);
  // A 128-bit key has two S-box key words. The other two may still hold the longer key's values,
  // so they are left out, and SBox is compared in full above.
  EXPECT_EQ(std::vector(a.SBoxKeys.begin(), a.SBoxKeys.begin() + 2),
            std::vector(b.SBoxKeys.begin(), b.SBoxKeys.begin() + 2));
}

TEST(Component, KeyLoadClearsScratchBlocksAndKeepsTheChain) {
  TTwofish t;
  TTwofishInspector in(t);
  // Loaded before the key on purpose, so the checks below can show that keying leaves the chain
  // alone.
  t.LoadIVString(Str(Counting(16)));
  in.Hold().fill(0xAA);
  in.Block().fill(0xBB);
  t.InitialiseString("k");
  EXPECT_EQ(in.Hold(), TBlock{});
  EXPECT_EQ(in.Block(), TBlock{});
  EXPECT_TRUE(in.IVSet());
  EXPECT_EQ(Twofish::Test::ToHex(in.Chain()), "0102030405060708090A0B0C0D0E0F10");
}

TEST(Component, IVIsFoldedOntoSixteenBytes) {
  TTwofish t;
  TTwofishInspector in(t);
  // Bytes 0x31 to 0x44. The last four fold onto the first four, so byte 0 becomes 0x31 ^ 0x41 =
  // 0x70, while bytes 4 to 15 stay as given.
  const Bytes iv20 = Counting(20, 0x31);
  t.LoadIVString(Str(iv20));
  TBlock want;
  for (std::size_t i = 0; i < 16; ++i) want[i] = iv20[i];
  for (std::size_t i = 16; i < 20; ++i) want[i - 16] ^= iv20[i];
  EXPECT_EQ(in.Chain(), want);

  // Shorter IVs are zero-padded; string and byte forms agree.
  const Bytes iv16 = Counting(16, 0xF0);
  TTwofish b;
  b.LoadIVByte(iv16, 16);
  // The chain still holds the folded IV, so agreement with the fresh component also shows that a
  // load replaces the chain and does not XOR into it.
  t.LoadIVString(Str(iv16));
  EXPECT_EQ(TTwofishInspector(b).Chain(), in.Chain());
  t.LoadIVString("\x01\x02");
  EXPECT_EQ(Twofish::Test::ToHex(in.Chain()), "01020000000000000000000000000000");
}

TEST(Component, EmptyIVLoadsZeroesAndSatisfiesTheCheck) {
  // The unary plus turns each captureless lambda into a plain function pointer, giving the list
  // one element type.
  for (auto load : {+[](TTwofish& t) { t.LoadIVString(""); }, +[](TTwofish& t) { t.LoadIVByte({}, 0); },
                    +[](TTwofish& t) { t.LoadIVByte({}, -3); }}) {
    TTwofish t;
    t.SetCipherMode(TCipherMode::CBC);
    t.InitialiseString("k");
    // Non-zero filling, so a zero chain afterwards must come from the load itself.
    TTwofishInspector(t).Chain().fill(0x77);
    load(t);
    EXPECT_EQ(TTwofishInspector(t).Chain(), TBlock{});
    // CBC would raise "IV not set" here if an empty IV did not count as loaded.
    EXPECT_NO_THROW(t.CheckKeys());
  }
}

TEST(Component, IVLengthPastTheArrayIsRefusedWithoutChange) {
  TTwofish t;
  t.LoadIVString("first");
  const TBlock before = TTwofishInspector(t).Chain();
  const Bytes iv = Counting(8);
  // Nine bytes asked of an eight-byte array.
  EXPECT_EQ(KeyErrorOf([&] { t.LoadIVByte(iv, 9); }), "Twofish: IV length is larger than the IV array");
  EXPECT_EQ(TTwofishInspector(t).Chain(), before);
}

TEST(Component, PropertiesStoreTheValueAndNothingElse) {
  TTwofish t;
  TTwofishInspector in(t);
  t.InitialiseString("k");
  t.LoadIVString("iv");
  const TBlock chain = in.Chain();
  for (TCipherMode m : AllModes) {
    t.SetCipherMode(m);
    EXPECT_EQ(t.CipherMode(), m);
  }
  t.SetStringMode(TStringMode::smNormal);
  EXPECT_EQ(t.StringMode(), TStringMode::smNormal);
  // Checked after passing through all four modes: switching mode neither resets nor reloads the
  // IV.
  EXPECT_EQ(in.Chain(), chain);
  EXPECT_TRUE(in.IVSet());
}

TEST(Component, BurnWipesKeyStateAndKeepsPropertiesAndBuffer) {
  TTwofish t;
  TTwofishInspector in(t);
  t.SetCipherMode(TCipherMode::OFB);
  t.SetKeySize(TKeySize::Med192);
  t.SetStringMode(TStringMode::smNormal);
  t.InitialiseString("secret key");
  t.LoadIVString("iv");
  // Has to follow the key load, which zeroes both blocks and would leave the wipe nothing to
  // prove.
  in.Hold().fill(1);
  in.Block().fill(2);
  t.Buffer()[0] = 0x5A;
  t.Burn();
  EXPECT_EQ(KeyErrorOf([&] { t.CheckKeys(); }), "Twofish: Key not set");
  EXPECT_FALSE(in.IVSet());
  // StateOf needs an lvalue, which dereferencing the temporary pointer supplies; the fresh
  // instance lives until the whole statement ends.
  EXPECT_EQ(StateOf(t), StateOf(*std::make_unique<TTwofish>()));
  EXPECT_EQ(in.Chain(), TBlock{});
  EXPECT_EQ(in.Hold(), TBlock{});
  EXPECT_EQ(in.Block(), TBlock{});
  EXPECT_EQ(t.CipherMode(), TCipherMode::OFB);
  EXPECT_EQ(t.KeySize(), TKeySize::Med192);
  EXPECT_EQ(t.StringMode(), TStringMode::smNormal);
  // The bulk buffer is outside the wipe, so data left there outlives Burn.
  EXPECT_EQ(t.Buffer()[0], 0x5A);
  EXPECT_EQ(t.GetVersion(), "1.00");
}

}  // namespace
}  // namespace Twofish
