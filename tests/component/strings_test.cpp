// String encryption: the padded layout against single-block steps, lengths,
// the refusals, the strip rule, aliasing and the chain across calls.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "support/Hex.h"
#include "support/FieldAccess.h"
#include "support/TempDir.h"

namespace Twofish {
namespace {

// Tests that run over these load an IV for CBC, CFB and OFB only; ECB is the one mode here that
// goes without.
constexpr TCipherMode AllModes[] = {TCipherMode::ECB, TCipherMode::CBC, TCipherMode::CFB, TCipherMode::OFB};
constexpr TStringMode BothStringModes[] = {TStringMode::smNormal, TStringMode::smEncode};

// Key and IV are 16 characters each, so the IV fills exactly one block.
const std::string Key = "a key for string";
const std::string IV = "0123456789ABCDEF";

std::string RandomBytes(std::mt19937& Rng, std::size_t n) {
  // The distribution is over int because the standard does not allow character types there. Its
  // mapping may differ between standard libraries, so a fixed seed repeats the data only within
  // one of them.
  std::uniform_int_distribution<int> byte(0, 255);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(byte(Rng));
  return s;
}

// Brings a component to a known starting point: mode, key, then IV. Two components prepared with
// the same arguments start from the same chain, which the comparisons below rely on.
void Ready(TTwofish& t, TCipherMode Mode, TStringMode StringMode) {
  t.SetCipherMode(Mode);
  t.SetStringMode(StringMode);
  t.InitialiseString(Key);
  if (Mode != TCipherMode::ECB) t.LoadIVString(IV);
}

// The caller must make sure that 16 bytes follow Offset, since nothing is checked here.
TBlock BlockAt(const std::string& s, std::size_t Offset) {
  TBlock b;
  for (std::size_t i = 0; i < 16; ++i) b[i] = static_cast<std::uint8_t>(s[Offset + i]);
  return b;
}

// The padded message encrypted block by block through EncryptBlock.
std::string ReferenceCiphertext(TTwofish& t, std::string Plain) {
  // The pad is 1 to 16 bytes, never 0: a length of 17 gets 15, while 0 and 16 both get a full
  // block of 16. The pad bytes hold their own count.
  const std::size_t pad = 16 - Plain.size() % 16;
  Plain.append(pad, static_cast<char>(pad));
  std::string out;
  // Plain is now a non-empty multiple of 16, so the loop runs at least once and BlockAt stays
  // inside the string.
  for (std::size_t k = 0; k < Plain.size(); k += 16) {
    TBlock c;
    // In the chained modes this also moves the chain of t on, so blocks must go in message order,
    // and the caller can compare the final chain afterwards.
    t.EncryptBlock(BlockAt(Plain, k), c);
    out.append(c.begin(), c.end());
  }
  return out;
}

// Runs f and returns the message of the E it raised; fails if none.
template <typename E>
std::string ErrorOf(const std::function<void()>& f) {
  // Only E is caught. An exception of an unrelated type passes through and fails the test in the
  // framework.
  try {
    f();
  } catch (const E& e) {
    return e.Message();
  }
  // This failure does not stop the test, so an empty string is returned and the caller's
  // comparison still runs.
  ADD_FAILURE() << "nothing raised";
  return "";
}

// Two components start alike: ref takes single-block steps and t takes the whole string. Comparing
// the inspected chain and block as well as the output shows that both paths also end in the same
// state.
TEST(Strings, CiphertextIsThePaddedMessageThroughTheModeSteps) {
  std::mt19937 rng(7);
  for (TCipherMode mode : AllModes) {
    // Lengths on both sides of the block edges: 0, 1 and 15 pad to one block, 16 and 17 to two, 33
    // to three and 48 to four.
    for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 33u, 48u}) {
      SCOPED_TRACE(testing::Message() << "mode " << int(mode) << " n " << n);
      const std::string plain = RandomBytes(rng, n);
      TTwofish ref, t;
      Ready(ref, mode, TStringMode::smNormal);
      Ready(t, mode, TStringMode::smNormal);
      TTwofishInspector in(t);

      const std::string expected = ReferenceCiphertext(ref, plain);
      std::string cipher;
      t.EncryptString(plain, cipher);
      ASSERT_EQ(::Twofish::Test::ToHex(cipher), ::Twofish::Test::ToHex(expected));
      EXPECT_EQ(in.Chain(), TTwofishInspector(ref).Chain());
      // Padding makes the ciphertext at least 16 bytes long, so the subtraction cannot wrap, even
      // for n = 0.
      EXPECT_EQ(in.Block(), BlockAt(cipher, cipher.size() - 16));

      // The text form is the same bytes encoded.
      t.SetStringMode(TStringMode::smEncode);
      // The encryption above moved the chain, so the IV is loaded again to make the text form
      // start where the raw form did.
      if (mode != TCipherMode::ECB) t.LoadIVString(IV);
      std::string text;
      t.EncryptString(plain, text);
      EXPECT_EQ(text, TTwofish::EncodeString(expected));

      // Decrypting leaves the last padded plaintext block in FBlock and the
      // chain where the encryption left it.
      if (mode != TCipherMode::ECB) t.LoadIVString(IV);
      std::string back;
      t.DecryptString(text, back);
      EXPECT_EQ(back, plain);
      std::string padded = plain;
      // The pad is worked out from n as in ReferenceCiphertext: n = 33 gives 15 bytes of value 15,
      // n = 48 gives 16 of value 16.
      padded.append(16 - n % 16, static_cast<char>(16 - n % 16));
      EXPECT_EQ(in.Block(), BlockAt(padded, padded.size() - 16));
      EXPECT_EQ(in.Chain(), TTwofishInspector(ref).Chain());
    }
  }
}

// A fixed value checks the cipher itself, which comparing two paths of the same library cannot do.
// No mode is set and no IV loaded, so this relies on the default mode working without one.
TEST(Strings, FirstBlockMatchesPublishedValue) {
  TTwofish t;
  t.SetStringMode(TStringMode::smNormal);
  t.InitialiseString(std::string(16, '\0'));
  std::string cipher;
  t.EncryptString(std::string(16, '\0'), cipher);
  // The 16-byte message gains a full block of padding. Only the first block belongs to the known
  // value.
  ASSERT_EQ(cipher.size(), 32u);
  EXPECT_EQ(::Twofish::Test::ToHex(cipher.substr(0, 16)), "9F589F5CF6122C32B6BFEC2F2AE8C35A");
}

// Lengths by number of blocks, and a round trip of every length in every
// mode; random content brings NUL and bytes above 127 along.
TEST(Strings, LengthsAndRoundTripInEveryMode) {
  struct Row {
    std::size_t Bytes, Chars;
  };
  // Chars is Bytes * 4 / 3 rounded up, as one character carries 6 bits: 16 bytes are 128 bits and
  // need 22 characters, 48 bytes need exactly 64.
  const Row rows[] = {{16, 22}, {32, 43}, {48, 64}, {64, 86}, {80, 107}, {96, 128}};
  std::mt19937 rng(11);
  for (TCipherMode mode : AllModes) {
    for (TStringMode sm : BothStringModes) {
      for (std::size_t n = 0; n < 96; ++n) {
        SCOPED_TRACE(testing::Message() << "mode " << int(mode) << " sm " << int(sm) << " n " << n);
        const std::string plain = RandomBytes(rng, n);
        TTwofish t;
        Ready(t, mode, sm);
        std::string cipher, back;
        t.EncryptString(plain, cipher);
        // n = 15 still uses row 0, but n = 16 moves to row 1 because of its extra padding block.
        // With n below 96 the index stays at 5 or less.
        const Row& row = rows[n / 16];
        ASSERT_EQ(cipher.size(), sm == TStringMode::smNormal ? row.Bytes : row.Chars);
        if (mode != TCipherMode::ECB) t.LoadIVString(IV);
        t.DecryptString(cipher, back);
        ASSERT_EQ(back, plain);
      }
    }
  }
}

TEST(Strings, NulAndHighBytesSurviveBothStringModes) {
  // The last entry gives its length of 8 explicitly, since a plain C string would end at its
  // leading NUL.
  const std::string cases[] = {
      std::string(1, '\0'),
      std::string(16, '\0'),
      std::string(31, '\xFF'),
      std::string("\0a\0\x80\xFF\x7F\0\x10", 8),
  };
  for (TStringMode sm : BothStringModes) {
    for (const auto& plain : cases) {
      TTwofish t;
      Ready(t, TCipherMode::CBC, sm);
      std::string cipher, back;
      t.EncryptString(plain, cipher);
      t.LoadIVString(IV);
      t.DecryptString(cipher, back);
      // Compared as hex so that a failure shows NUL and unprintable bytes.
      EXPECT_EQ(::Twofish::Test::ToHex(back), ::Twofish::Test::ToHex(plain)) << int(sm);
    }
  }
}

// A refused ciphertext leaves the output, FChain and FBlock as they were.
void ExpectRefused(TTwofish& t, const std::string& Input, std::string_view Message) {
  TTwofishInspector in(t);
  // These are copies taken before the call, to hold against what the inspector shows afterwards.
  const TBlock chain = in.Chain(), block = in.Block();
  std::string out = "untouched";
  const std::string msg = ErrorOf<EInputError>([&] { t.DecryptString(Input, out); });
  // An empty Message means the wording is left open: the text must carry the library's prefix and
  // must differ from the too-short message.
  if (Message.empty()) {
    EXPECT_EQ(msg.rfind("Twofish: ", 0), 0u) << msg;
    EXPECT_NE(msg, "Twofish: Input not valid - too short");
  } else {
    EXPECT_EQ(msg, Message);
  }
  EXPECT_EQ(out, "untouched");
  EXPECT_EQ(in.Chain(), chain);
  EXPECT_EQ(in.Block(), block);
}

TEST(Strings, TooShortCiphertextIsRefused) {
  for (TStringMode sm : BothStringModes) {
    TTwofish t;
    Ready(t, TCipherMode::CBC, sm);
    std::string cipher;
    t.EncryptString("x", cipher);  // one block: 16 bytes or 22 characters
    const std::size_t shortest = sm == TStringMode::smNormal ? 16 : 22;
    ASSERT_EQ(cipher.size(), shortest);
    for (std::size_t len = 0; len < shortest; ++len) {
      SCOPED_TRACE(testing::Message() << "sm " << int(sm) << " len " << len);
      ExpectRefused(t, cipher.substr(0, len), "Twofish: Input not valid - too short");
    }
    // The encryption moved the chain and the refusals left it there, so the IV is needed again
    // before the whole ciphertext can be read.
    t.LoadIVString(IV);
    std::string back;
    t.DecryptString(cipher, back);
    EXPECT_EQ(back, "x");
  }
}

TEST(Strings, CiphertextOffTheBlockGridIsRefused) {
  for (TStringMode sm : BothStringModes) {
    TTwofish t;
    Ready(t, TCipherMode::CBC, sm);
    std::string cipher;
    t.EncryptString(std::string(40, 'p'), cipher);  // 48 bytes, 64 characters
    // Raw lengths 17, 31, 33 and 47 bytes; the texts decode to the same.
    const std::size_t lengths[] = {17, 31, 33, 47};
    // Decoding gives three quarters of the length, rounded down: 23 characters give 17 bytes, 42
    // give 31, 44 give 33 and 63 give 47.
    const std::size_t texts[] = {23, 42, 44, 63};
    for (std::size_t i = 0; i < 4; ++i) {
      const std::size_t len = sm == TStringMode::smNormal ? lengths[i] : texts[i];
      SCOPED_TRACE(testing::Message() << "sm " << int(sm) << " len " << len);
      ExpectRefused(t, cipher.substr(0, len), "");
    }
  }
}

// One-block ciphertexts made from a chosen raw block, so the decrypted last
// byte is known: 1..16 strip that many, anything else strips one.
TEST(Strings, StripRuleFollowsTheLastDecryptedByte) {
  struct Case {
    std::uint8_t Last;
    std::size_t Kept;
  };
  // Covers both ends of the valid range and the values just outside it: 16 leaves nothing, while 0
  // and 17 lose a single byte and keep 15.
  const Case cases[] = {{0, 15}, {1, 15}, {5, 11}, {16, 0}, {17, 15}, {255, 15}};
  for (TStringMode sm : BothStringModes) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "sm " << int(sm) << " last " << int(c.Last));
      TTwofish t;
      // ECB lets a block from EncryptBlock be decrypted by DecryptString with no IV or chain to
      // restore in between.
      Ready(t, TCipherMode::ECB, sm);
      TBlock plain, cipher;
      // The filler bytes from 0xA0 up never match a pad count, so Last = 5 keeping 11 bytes shows
      // that only the final byte is looked at.
      for (std::size_t i = 0; i < 16; ++i) plain[i] = static_cast<std::uint8_t>(0xA0 + i);
      plain[15] = c.Last;
      t.EncryptBlock(plain, cipher);
      std::string input(cipher.begin(), cipher.end());
      if (sm == TStringMode::smEncode) input = TTwofish::EncodeString(input);
      std::string out;
      t.DecryptString(input, out);
      EXPECT_EQ(out, std::string(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(c.Kept)));
    }
  }
}

TEST(Strings, StrayTrailingCharacterIsIgnored) {
  TTwofish t;
  Ready(t, TCipherMode::CBC, TStringMode::smEncode);
  const std::string plain = "forty bytes of plaintext, three blocks..";
  std::string text;
  t.EncryptString(plain, text);
  // 40 bytes pad to 48, which is 64 characters with no bits left over. A 65th adds 6 bits, too few
  // for another byte.
  ASSERT_EQ(text.size(), 64u);
  for (char stray : {'z', '+', '='}) {
    t.LoadIVString(IV);
    std::string back;
    t.DecryptString(text + stray, back);
    EXPECT_EQ(back, plain) << stray;
  }
}

// The 25-byte text grows to 32 bytes or 43 characters, so the output outgrows the input it shares
// a variable with. A separate component with distinct variables supplies the expected result.
TEST(Strings, InputAndOutputMayBeTheSameVariable) {
  const std::string plain = "same variable, in and out";
  for (TStringMode sm : BothStringModes) {
    TTwofish ref, t;
    Ready(ref, TCipherMode::CBC, sm);
    Ready(t, TCipherMode::CBC, sm);
    std::string expected;
    ref.EncryptString(plain, expected);

    std::string s = plain;
    t.EncryptString(s, s);
    EXPECT_EQ(s, expected) << int(sm);
    t.LoadIVString(IV);
    t.DecryptString(s, s);
    EXPECT_EQ(s, plain) << int(sm);
  }
}

// The chain runs on from call to call: a second component that loads the IV
// once reads the messages back in the order they were written.
TEST(Strings, ChainContinuesAcrossCalls) {
  const std::string text = "the same text twice";
  for (TStringMode sm : BothStringModes) {
    SCOPED_TRACE(int(sm));
    TTwofish sender, receiver;
    Ready(sender, TCipherMode::CBC, sm);
    Ready(receiver, TCipherMode::CBC, sm);
    std::string c1, c2, p1, p2, again;
    sender.EncryptString(text, c1);
    sender.EncryptString(text, c2);
    // The second message starts from the chain the first one left, so equal texts give different
    // ciphertexts.
    EXPECT_NE(c1, c2);
    receiver.DecryptString(c1, p1);
    receiver.DecryptString(c2, p2);
    EXPECT_EQ(p1, text);
    EXPECT_EQ(p2, text);
    // The MAC call gives a view of the chain through the public interface: sender and receiver
    // must agree after the same two messages.
    TBlock macSent, macRead;
    sender.CBCMACBlock(macSent);
    receiver.CBCMACBlock(macRead);
    EXPECT_EQ(macSent, macRead);

    sender.LoadIVString(IV);
    sender.EncryptString(text, again);
    EXPECT_EQ(again, c1);
  }

  // ECB carries nothing from call to call, so here the repeated text does encrypt to the same
  // bytes.
  TTwofish ecb;
  Ready(ecb, TCipherMode::ECB, TStringMode::smNormal);
  std::string e1, e2;
  ecb.EncryptString(text, e1);
  ecb.EncryptString(text, e2);
  EXPECT_EQ(e1, e2);
}

TEST(Strings, KeyAndIVAreCheckedFirst) {
  struct Case {
    bool WithKey;
    TCipherMode Mode;
    const char* Message;
  };
  // In the second row both key and IV are missing, and the key message must win.
  const Case cases[] = {
      {false, TCipherMode::ECB, "Twofish: Key not set"},
      {false, TCipherMode::CBC, "Twofish: Key not set"},
      {true, TCipherMode::CBC, "Twofish: IV not set"},
      {true, TCipherMode::OFB, "Twofish: IV not set"},
  };
  for (const auto& c : cases) {
    for (TStringMode sm : BothStringModes) {
      SCOPED_TRACE(testing::Message() << c.Message << " mode " << int(c.Mode) << " sm " << int(sm));
      TTwofish t;
      t.SetCipherMode(c.Mode);
      t.SetStringMode(sm);
      if (c.WithKey) t.InitialiseString(Key);
      TTwofishInspector in(t);
      const TBlock chain = in.Chain(), block = in.Block();
      std::string out = "untouched";
      // A short ciphertext would also be refused, but the key comes first.
      for (const std::string input : {"abc", "a longer input than one block of ciphertext"}) {
        EXPECT_EQ(ErrorOf<EKeyError>([&] { t.EncryptString(input, out); }), c.Message);
        EXPECT_EQ(ErrorOf<EKeyError>([&] { t.DecryptString(input, out); }), c.Message);
      }
      EXPECT_EQ(out, "untouched");
      EXPECT_EQ(in.Chain(), chain);
      EXPECT_EQ(in.Block(), block);
    }
  }
}

// Binary mode keeps the bytes unchanged on platforms that translate line ends. A file that cannot
// be opened reads as an empty string, which then fails the caller's comparison.
std::string ReadFile(const std::filesystem::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// File, stream and raw string give the same bytes from the same IV, also
// across the 4096-byte pieces of the bulk carriers.
TEST(Strings, FileStreamAndStringGiveIdenticalCiphertext) {
  // A folder of its own: runs of other builds share the system's temporary folder.
  const Twofish::Test::TempDir dir;
  const auto inFile = dir.Path() / "carrier.in", outFile = dir.Path() / "carrier.out";
  std::mt19937 rng(3);
  for (TCipherMode mode : AllModes) {
    // With padding, 4080 bytes fill one 4096-byte piece exactly, 4096 become 4112 and push the
    // padding into a second piece, and 5000 become 5008.
    for (std::size_t n : {0u, 15u, 4080u, 4096u, 5000u}) {
      SCOPED_TRACE(testing::Message() << "mode " << int(mode) << " n " << n);
      const std::string plain = RandomBytes(rng, n);
      TTwofish t;
      Ready(t, mode, TStringMode::smNormal);

      std::string viaString;
      t.EncryptString(plain, viaString);

      TMemoryStream source, dest;
      source.Write(plain.data(), static_cast<std::int32_t>(plain.size()));
      // Writing leaves the position at the end, so it goes back to the start before the stream is
      // read.
      source.SetPosition(0);
      if (mode != TCipherMode::ECB) t.LoadIVString(IV);
      t.EncryptStream(source, dest);
      const std::string viaStream(reinterpret_cast<const char*>(dest.Memory()), static_cast<std::size_t>(dest.Size()));

      // The temporary stream is destroyed at the end of this statement, which flushes and closes
      // the file before EncryptFile opens it. Opening also truncates what the previous round left
      // there.
      std::ofstream(inFile, std::ios::binary).write(plain.data(), static_cast<std::streamsize>(plain.size()));
      if (mode != TCipherMode::ECB) t.LoadIVString(IV);
      t.EncryptFile(inFile.string(), outFile.string());
      const std::string viaFile = ReadFile(outFile);

      ASSERT_EQ(viaString.size(), 16 * (n / 16 + 1));
      EXPECT_EQ(viaStream, viaString);
      EXPECT_EQ(viaFile, viaString);

      // And what a file carried comes back as a string.
      if (mode != TCipherMode::ECB) t.LoadIVString(IV);
      std::string back;
      // The component is still in smNormal, so the file's raw bytes can go in without encoding.
      t.DecryptString(viaFile, back);
      EXPECT_EQ(back, plain);
    }
  }
}

}  // namespace
}  // namespace Twofish
