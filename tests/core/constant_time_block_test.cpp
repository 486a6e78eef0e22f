// The constant-time one-block path against the published known answers and
// against the table rounds, in every kind of run it serves and every key size.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "CoreKey.h"
#include "core/dispatch/Selection.h"
#include "core/kernels/Kernels.h"
#include "support/Vectors.h"

namespace Twofish::Test {
namespace {

namespace Ct = Core::Kernels;
using Bytes = std::vector<std::uint8_t>;

// Calls the constant-time function directly, where Encrypt goes through Core::EncryptBlock; the
// two can then be compared on the same key and block. ToWords and ToBytes put the lowest byte
// first, so bytes 01 02 03 04 travel as the word 04030201 in hex.
Block CtEncrypt(const CoreKey& k, const Block& in) {
  TQuadWord out;
  Ct::PortableCtEncryptBlock(k.View(), ToWords(in), out);
  return ToBytes(out);
}

Block CtDecrypt(const CoreKey& k, const Block& in) {
  TQuadWord out;
  Ct::PortableCtDecryptBlock(k.View(), ToWords(in), out);
  return ToBytes(out);
}

TEST(ConstantTimeBlock, GivesEveryPublishedAnswer) {
  for (const char* file : {"ecb_tbl.txt", "ecb_vk.txt", "ecb_vt.txt"}) {
    for (const Kat& kat : LoadKats(VectorPath(file))) {
      SCOPED_TRACE(testing::Message() << file << " line " << kat.Line);
      CoreKey k;
      k.Load(kat.Key, kat.Bits);
      ASSERT_EQ(CtEncrypt(k, kat.Pt), kat.Ct);
      // Each direction is held to the file rather than to the other, so errors that cancel out in
      // a round trip still show.
      ASSERT_EQ(CtDecrypt(k, kat.Ct), kat.Pt);
    }
  }
}

class ConstantTimeRuns : public testing::TestWithParam<std::int32_t> {
 protected:
  // Each call draws 32 new bytes from Rng and so gives a new key. Load is told a length of 32 even
  // when the parameter asks for 128 or 192 bits.
  CoreKey Key() {
    CoreKey k;
    k.Load(RandomBytes(Rng, 32), GetParam());
    return k;
  }

  // The seed is the key size, and GoogleTest builds a new fixture for each test, so a failing case
  // repeats whichever other tests ran.
  std::mt19937 Rng{static_cast<unsigned>(GetParam())};
};

TEST_P(ConstantTimeRuns, SingleBlocksMatchTheTablesAlsoInPlace) {
  for (int n = 0; n < 50; ++n) {
    const CoreKey k = Key();
    const Block in = RandomBlock(Rng);
    ASSERT_EQ(CtEncrypt(k, in), Encrypt(k, in));
    // The random block is decrypted as it stands, not after encryption: any 16 bytes are valid
    // input in both directions.
    ASSERT_EQ(CtDecrypt(k, in), Decrypt(k, in));
    TQuadWord same = ToWords(in);
    Ct::PortableCtEncryptBlock(k.View(), same, same);
    // Takes the ciphertext that the call above left in same, so the plaintext must come back
    // through two in-place calls.
    Ct::PortableCtDecryptBlock(k.View(), same, same);
    ASSERT_EQ(ToBytes(same), in);
  }
}

// A view without the S-box key words goes through the tables, and still
// gives the cipher's bytes.
TEST_P(ConstantTimeRuns, ViewWithoutSBoxKeysStillGivesTheCipher) {
  const CoreKey k = Key();
  const Core::KeyView tablesOnly = Core::KeyView::TablesOnly(k.SubKeys, k.SBox);
  const Block in = RandomBlock(Rng);
  TQuadWord out;
  Ct::PortableCtEncryptBlock(tablesOnly, ToWords(in), out);
  EXPECT_EQ(ToBytes(out), Encrypt(k, in));
  Ct::PortableCtDecryptBlock(tablesOnly, ToWords(in), out);
  EXPECT_EQ(ToBytes(out), Decrypt(k, in));
}

TEST_P(ConstantTimeRuns, IndependentBlocksApartAndInPlace) {
  const CoreKey k = Key();
  // With 0 blocks the buffers are empty and the calls have nothing to write; 17 blocks make 272
  // bytes.
  for (const std::size_t blocks : {0u, 1u, 2u, 17u, 64u}) {
    const Bytes in = RandomBytes(Rng, 16 * blocks);
    Bytes wantEnc(in.size()), wantDec(in.size());
    for (std::size_t i = 0; i < in.size(); i += 16) {
      Block b;
      std::memcpy(b.data(), in.data() + i, 16);
      std::memcpy(wantEnc.data() + i, Encrypt(k, b).data(), 16);
      std::memcpy(wantDec.data() + i, Decrypt(k, b).data(), 16);
    }
    Bytes apart(in.size());
    Ct::PortableCtEncrypt(k.View(), in.data(), apart.data(), blocks);
    EXPECT_EQ(apart, wantEnc) << blocks << " blocks";
    Bytes same = in;
    // Encryption wrote to a separate buffer, while decryption here overwrites its own input. The
    // input is the random data again, not the ciphertext, so wantDec is what it must give.
    Ct::PortableCtDecrypt(k.View(), same.data(), same.data(), blocks);
    EXPECT_EQ(same, wantDec) << blocks << " blocks";
  }
}

// Failure messages print these as numbers: 0 for Cbc, 1 for Cfb, 2 for Ofb.
enum class Chained { Cbc, Cfb, Ofb };

// The chained modes from single table blocks; the chain moves on as the
// mode says.
Bytes Model(Chained m, const CoreKey& k, Block& Chain, const Bytes& In) {
  Bytes out(In.size());
  // In must hold whole blocks, since each step copies 16 bytes: 3 blocks are 48 bytes, taken at 0,
  // 16 and 32. Empty input leaves Chain as it was.
  for (std::size_t i = 0; i < In.size(); i += 16) {
    Block p, o;
    std::memcpy(p.data(), In.data() + i, 16);
    if (m == Chained::Cbc) {
      for (int j = 0; j < 16; ++j) p[j] ^= Chain[j];
      o = Chain = Encrypt(k, p);
    } else {
      const Block s = Encrypt(k, Chain);
      for (int j = 0; j < 16; ++j) o[j] = p[j] ^ s[j];
      // CFB feeds the ciphertext back and OFB the keystream, so in OFB the chain does not depend
      // on the data.
      Chain = m == Chained::Cfb ? o : s;
    }
    std::memcpy(out.data() + i, o.data(), 16);
  }
  return out;
}

// Every chained kernel the CPU offers, the one-block kernels among them,
// against single table blocks: runs of every mode and a few lengths, and
// single blocks in place.
TEST_P(ConstantTimeRuns, EveryChainedKernelGivesTheTableBytesAndChain) {
  const CoreKey k = Key();
  for (const Core::ChainedKernel& p : Core::ChainedKernels()) {
    SCOPED_TRACE(std::string(p.Name));
    for (const Chained m : {Chained::Cbc, Chained::Cfb, Chained::Ofb}) {
      for (const std::size_t blocks : {0u, 1u, 3u, 40u}) {
        const Bytes in = RandomBytes(Rng, 16 * blocks);
        const Block iv = RandomBlock(Rng);
        // Model advances one copy of the IV and the kernel the other; after a run of 0 blocks both
        // must still equal iv.
        Block wantChain = iv, chain = iv;
        const Bytes want = Model(m, k, wantChain, in);
        Bytes got = in;
        const Core::ChainFn run = m == Chained::Cbc ? p.Cbc : m == Chained::Cfb ? p.Cfb : p.Ofb;
        run(k.View(), chain.data(), got.data(), blocks);
        EXPECT_EQ(got, want) << static_cast<int>(m) << ", " << blocks << " blocks";
        // A wrong final chain would leave this run's bytes correct and spoil only the next call,
        // so it is compared separately.
        EXPECT_EQ(chain, wantChain) << static_cast<int>(m) << ", " << blocks << " blocks";
      }
    }
    const Block plain = RandomBlock(Rng);
    TQuadWord q = ToWords(plain);
    p.Encrypt(k.View(), q, q);
    EXPECT_EQ(ToBytes(q), Encrypt(k, plain));
    p.Decrypt(k.View(), q, q);
    EXPECT_EQ(ToBytes(q), plain);
  }
}

INSTANTIATE_TEST_SUITE_P(KeySizes, ConstantTimeRuns, testing::Values(128, 192, 256),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
}  // namespace Twofish::Test
