// Each mode run against its formula built from single block calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "CoreKey.h"
#include "core/front/ModeRuns.h"

namespace Twofish::Test {
namespace {

using RunFn = void (*)(const Core::Selection&, const Core::KeyView&, std::uint8_t*, std::uint8_t*, std::size_t);
// The expected output of block i, given the input block and the chain value
// before it; Next is the chain value after it.
using Formula = void (*)(const CoreKey&, const Block& In, const Block& Chain, Block& Out, Block& Next);

// Compares the CBC, CFB, OFB and ECB runs over several blocks with the same result worked out one
// block at a time. Each chained mode has a small formula function that takes an input block and
// the chain value before it, and gives the output and the chain value after it. The tests walk
// that formula along the fixture's data and expect the run, which works in place, to match in
// every block and in the chain value it leaves. Other tests split a run, pass zero blocks, and
// decrypt what was encrypted.
Block Xor(const Block& a, const Block& b) {
  Block r;
  for (std::size_t i = 0; i < 16; ++i) r[i] = a[i] ^ b[i];
  return r;
}

void CbcEnc(const CoreKey& k, const Block& p, const Block& c0, Block& out, Block& next) {
  out = next = Encrypt(k, Xor(p, c0));
}
// The next chain value is the ciphertext, which an in-place run overwrites with plaintext, so the
// run has to keep it beforehand.
void CbcDec(const CoreKey& k, const Block& c, const Block& c0, Block& out, Block& next) {
  out = Xor(Decrypt(k, c), c0);
  next = c;
}
void CfbEnc(const CoreKey& k, const Block& p, const Block& c0, Block& out, Block& next) {
  out = next = Xor(p, Encrypt(k, c0));
}
// CFB uses the cipher in the encrypting direction here too, since the chain value is turned into
// the same mask on both sides.
void CfbDec(const CoreKey& k, const Block& c, const Block& c0, Block& out, Block& next) {
  out = Xor(c, Encrypt(k, c0));
  next = c;
}
// The chain value is the cipher output and never depends on the data, which is why one function
// serves both directions.
void Ofb(const CoreKey& k, const Block& in, const Block& o0, Block& out, Block& next) {
  next = Encrypt(k, o0);
  out = Xor(in, next);
}

struct ChainedCase {
  const char* Name;
  RunFn Mode;
  Formula Expect;
};

const ChainedCase Chained[] = {
    {"CbcEncrypt", Core::CbcEncrypt, CbcEnc}, {"CbcDecrypt", Core::CbcDecrypt, CbcDec},
    {"CfbEncrypt", Core::CfbEncrypt, CfbEnc}, {"CfbDecrypt", Core::CfbDecrypt, CfbDec},
    {"OfbCrypt", Core::OfbCrypt, Ofb},
};

class ModeRuns : public testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::uint8_t> key(32);
    for (auto& b : key) b = Byte();
    Key.Load(key, 256);
    for (auto& b : Data) b = Byte();
    for (auto& b : Iv) b = Byte();
  }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(Rng()); }
  // Copies 16 bytes, so p must have that many left to read.
  static Block At(const std::uint8_t* p) {
    Block b;
    std::memcpy(b.data(), p, 16);
    return b;
  }

  std::mt19937 Rng{21};
  CoreKey Key;
  static constexpr std::size_t Blocks = 7;
  std::uint8_t Data[Blocks * 16];
  Block Iv;
};

TEST_F(ModeRuns, ChainedRunsFollowTheirFormulaAndLeaveTheLastChainValue) {
  for (const ChainedCase& c : Chained) {
    SCOPED_TRACE(c.Name);
    // The run overwrites its buffer, so it gets a copy and Data stays as the input for the
    // formula.
    std::uint8_t got[sizeof Data];
    std::memcpy(got, Data, sizeof got);
    Block chain = Iv;
    c.Mode(Core::Selected(), Key.View(), chain.data(), got, Blocks);

    // Holds the chain value before block i, and after the loop the one the run must have left in
    // chain.
    Block want = Iv;
    for (std::size_t i = 0; i < Blocks; ++i) {
      Block out, next;
      c.Expect(Key, At(Data + 16 * i), want, out, next);
      EXPECT_EQ(At(got + 16 * i), out) << "block " << i;
      want = next;
    }
    EXPECT_EQ(chain, want);
  }
}

TEST_F(ModeRuns, EcbIsTheBlockCipherOnEachBlock) {
  std::uint8_t enc[sizeof Data], dec[sizeof Data];
  std::memcpy(enc, Data, sizeof enc);
  Core::EcbEncrypt(Core::Selected(), Key.View(), enc, Blocks);
  // Decryption starts from Data and not from enc, so each direction is held to the single-block
  // call by itself and two errors cannot cancel out.
  std::memcpy(dec, Data, sizeof dec);
  Core::EcbDecrypt(Core::Selected(), Key.View(), dec, Blocks);
  for (std::size_t i = 0; i < Blocks; ++i) {
    EXPECT_EQ(At(enc + 16 * i), Encrypt(Key, At(Data + 16 * i))) << "block " << i;
    EXPECT_EQ(At(dec + 16 * i), Decrypt(Key, At(Data + 16 * i))) << "block " << i;
  }
}

// A run split in two gives what one run gives: the chain carries over.
TEST_F(ModeRuns, SplitRunsEqualOneRun) {
  for (const ChainedCase& c : Chained) {
    SCOPED_TRACE(c.Name);
    std::uint8_t whole[sizeof Data], split[sizeof Data];
    std::memcpy(whole, Data, sizeof whole);
    std::memcpy(split, Data, sizeof split);
    Block chainWhole = Iv, chainSplit = Iv;
    c.Mode(Core::Selected(), Key.View(), chainWhole.data(), whole, Blocks);
    c.Mode(Core::Selected(), Key.View(), chainSplit.data(), split, 3);
    // The first call took 3 blocks, 48 bytes; this one takes the other 4 and goes on from the
    // chain value the first left in chainSplit.
    c.Mode(Core::Selected(), Key.View(), chainSplit.data(), split + 48, Blocks - 3);
    EXPECT_EQ(std::memcmp(whole, split, sizeof whole), 0);
    EXPECT_EQ(chainWhole, chainSplit);
  }
}

TEST_F(ModeRuns, EmptyRunChangesNothing) {
  for (const ChainedCase& c : Chained) {
    SCOPED_TRACE(c.Name);
    Block chain = Iv;
    std::uint8_t data[16];
    std::memcpy(data, Data, 16);
    // With a count of zero neither the chain value nor the buffer may change.
    c.Mode(Core::Selected(), Key.View(), chain.data(), data, 0);
    EXPECT_EQ(chain, Iv);
    EXPECT_EQ(std::memcmp(data, Data, 16), 0);
  }
}

TEST_F(ModeRuns, DecryptRunUndoesEncryptRun) {
  const struct {
    const char* Name;
    RunFn Enc, Dec;
  } pairs[] = {{"CBC", Core::CbcEncrypt, Core::CbcDecrypt},
               {"CFB", Core::CfbEncrypt, Core::CfbDecrypt},
               {"OFB", Core::OfbCrypt, Core::OfbCrypt}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.Name);
    std::uint8_t buf[sizeof Data];
    std::memcpy(buf, Data, sizeof buf);
    Block encChain = Iv, decChain = Iv;
    p.Enc(Core::Selected(), Key.View(), encChain.data(), buf, Blocks);
    // Without this check two runs that did nothing would pass the comparison below.
    EXPECT_NE(std::memcmp(buf, Data, sizeof buf), 0);
    p.Dec(Core::Selected(), Key.View(), decChain.data(), buf, Blocks);
    EXPECT_EQ(std::memcmp(buf, Data, sizeof buf), 0);
    // In CBC and CFB both sides end on the last ciphertext block, in OFB on the last cipher
    // output, so the chains must agree.
    EXPECT_EQ(encChain, decChain);
  }
}

}  // namespace
}  // namespace Twofish::Test
