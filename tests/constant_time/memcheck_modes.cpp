// Secret-dependent branches and addresses in the modes beyond the component,
// found by valgrind's memcheck as memcheck_ct.cpp finds them in the kernels:
// the GHASH kernels and the making of H's powers, every tag comparison, and
// whole CTR, GCM, CMAC, OCB and XTS operations under the constant-time
// policy, with the key, the hash key, the nonce, the tweak, the associated
// data and the text all marked undefined. What each operation returns is marked defined before the
// test looks at it: that a tag matched is the caller's to know.
//
// GCM's Open is left out: it branches on whether the tag matched, which is
// the answer it gives, so memcheck would rightly report the branch. Its
// hashing and counter blocks are Seal's, and its comparison is below.
//
// Run under valgrind only; on its own the program has nothing to check.
#include <gtest/gtest.h>
#include <valgrind/memcheck.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include <twofish/Twofish.h>
#include "modes/CoreKernels.h"
#include "modes/Ghash.h"
#include "modes/TagCompare.h"

namespace Twofish {

// OCB's Open short of its verdict, which is the caller's to branch on.
struct TOcbInspector {
  const TOcb& Ocb;
  void Unseal(std::span<const std::uint8_t> Nonce, std::span<const std::uint8_t> Ad,
              std::span<const std::uint8_t> Cipher, std::span<std::uint8_t> Out, std::uint8_t* Tag) const {
    Ocb.Unseal(Modes::InForce(), Nonce, Ad, Cipher, Out, Tag);
  }
};

// The key states an XTS object holds.
struct TXtsInspector {
  const TXts& Xts;
  const Core::Key& Data() const { return Xts.FData.State(); }
  const Core::Key& Tweak() const { return Xts.FTweak.State(); }
};

}  // namespace Twofish

namespace Twofish::Test {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Secret(const void* p, std::size_t n) { VALGRIND_MAKE_MEM_UNDEFINED(p, n); }
void Public(const void* p, std::size_t n) { VALGRIND_MAKE_MEM_DEFINED(p, n); }

Bytes SecretBytes(std::size_t n, unsigned Seed) {
  std::mt19937 rng(Seed);
  Bytes b(n);
  for (auto& v : b) v = static_cast<std::uint8_t>(rng());
  Secret(b.data(), b.size());
  return b;
}

unsigned ReportsDuring(const std::function<void()>& Work) {
  const unsigned before = VALGRIND_COUNT_ERRORS;
  Work();
  return VALGRIND_COUNT_ERRORS - before;
}

class Memcheck : public testing::Test {
 protected:
  void SetUp() override {
    if (!RUNNING_ON_VALGRIND) GTEST_SKIP() << "needs valgrind";
  }
};

TEST_F(Memcheck, GhashKernelsAndHashKeyTouchNoSecretAddressOrBranch) {
  for (const Modes::GhashKernel& k : Modes::GhashKernels()) {
    const Bytes h = SecretBytes(16, 1), data = SecretBytes(40 * 16, 2);
    Bytes y = SecretBytes(16, 3);
    Core::HashKey key;
    const unsigned reports = ReportsDuring([&] {
      Modes::MakeHashKey(k, h.data(), key);
      for (std::size_t n : {1u, 3u, 8u, 15u, 16u, 17u, 40u}) k.Absorb(key, y.data(), data.data(), n);
    });
    EXPECT_EQ(reports, 0u) << k.Name;
  }
}

TEST_F(Memcheck, TagComparisonTouchesNoSecretAddressOrBranch) {
  for (bool same : {true, false}) {
    const Bytes a = SecretBytes(16, 4), b = same ? a : SecretBytes(16, 5);
    Secret(b.data(), b.size());
    bool equal = false;
    EXPECT_EQ(ReportsDuring([&] { equal = Modes::TagsEqual(a, b); }), 0u);
    Public(&equal, sizeof equal);
    EXPECT_EQ(equal, same);
  }
}

// The control: a comparison that stops at the first difference must be
// reported, or the test above would prove nothing.
TEST_F(Memcheck, AComparisonThatStopsEarlyIsReported) {
  const Bytes a = SecretBytes(16, 4), b = SecretBytes(16, 5);
  bool equal = true;
  const unsigned reports = ReportsDuring([&] {
    for (std::size_t i = 0; i < a.size() && equal; ++i) equal = a[i] == b[i];
  });
  EXPECT_GT(reports, 0u);
}

TEST_F(Memcheck, ModesUnderTheConstantTimePolicyTouchNoSecretAddressOrBranch) {
  const TKernelPolicy before = KernelPolicy();
  SetKernelPolicy(TKernelPolicy::ConstantTime);
  if (!KernelInUse(TKernelWork::KeySetup).ConstantTime) GTEST_SKIP() << "this CPU has no constant-time key setup";
  for (std::size_t keyBytes : {16u, 24u, 32u}) {
    const Bytes key = SecretBytes(keyBytes, 6), counter = SecretBytes(16, 7), nonce12 = SecretBytes(12, 8);
    const Bytes nonce20 = SecretBytes(20, 9), ad = SecretBytes(37, 10), text = SecretBytes(300, 11);
    Bytes out(text.size() + 16);
    bool verified = false;
    const unsigned reports = ReportsDuring([&] {
      TCtr ctr(key, counter);
      ctr.Apply(std::span(text).first(7), std::span(out).first(7));
      ctr.Apply(std::span(text).subspan(7), std::span(out).subspan(7, text.size() - 7));
      ctr.Seek(3);
      ctr.Apply(text, std::span(out).first(text.size()));

      const TGcm gcm(key);
      gcm.Seal(nonce12, ad, text, out);
      gcm.Seal(nonce20, {}, text, out);

      TCmac mac(key);
      mac.Update(std::span(text).first(20));
      mac.Update(std::span(text).subspan(20));
      const auto tag = mac.Final();
      mac.Update(text);
      verified = mac.Verify(tag);
    });
    EXPECT_EQ(reports, 0u) << keyBytes << "-byte key";
    Public(&verified, sizeof verified);
    EXPECT_TRUE(verified);
  }
  SetKernelPolicy(before);
}

// The secret parts of a key state: all but its size.
void MarkKey(const Core::Key& k, bool Secrets) {
  for (const auto& [p, n] : {std::pair<const void*, std::size_t>{k.SubKeys, sizeof k.SubKeys},
                             {k.SBoxKeys, sizeof k.SBoxKeys}, {k.SBox, sizeof k.SBox}})
    Secrets ? Secret(p, n) : Public(p, n);
}

// OCB's key setup, offsets, hash of the associated data, checksum and tag,
// and the tag comparison, Open's verdict aside; XTS's tweaks and its
// ciphertext stealing, both ways, by tweak and by sector. XTS's key is set
// while public and its key states then marked secret: its check that the
// halves differ is a verdict on the key, like a tag check's.
TEST_F(Memcheck, OcbAndXtsUnderTheConstantTimePolicyTouchNoSecretAddressOrBranch) {
  const TKernelPolicy before = KernelPolicy();
  SetKernelPolicy(TKernelPolicy::ConstantTime);
  if (!KernelInUse(TKernelWork::KeySetup).ConstantTime) GTEST_SKIP() << "this CPU has no constant-time key setup";
  for (const std::size_t bytes : {16u, 24u, 32u}) {
    const Bytes key = SecretBytes(bytes, 12), nonce = SecretBytes(12, 13), tweak = SecretBytes(16, 14);
    const Bytes ad = SecretBytes(40, 15), text = SecretBytes(16 * 40, 16);
    Bytes xtsKey(2 * bytes);
    for (std::size_t i = 0; i < xtsKey.size(); ++i) xtsKey[i] = static_cast<std::uint8_t>(i);
    const TXts xts(xtsKey);
    MarkKey(TXtsInspector{xts}.Data(), true);
    MarkKey(TXtsInspector{xts}.Tweak(), true);
    Bytes sealed(16 * 41), opened(16 * 40);
    std::uint8_t tag[16];
    bool same = true;
    const unsigned reports = ReportsDuring([&] {
      const TOcb ocb(key);
      for (const std::size_t n : {0u, 1u, 16u, 17u, 100u, 600u}) {
        ocb.Seal(nonce, ad, std::span(text).first(n), std::span(sealed).first(n + 16));
        TOcbInspector{ocb}.Unseal(nonce, ad, std::span(sealed).first(n), std::span(opened).first(n), tag);
        bool equal = Modes::TagsEqual(tag, std::span(sealed).subspan(n, 16));
        Public(&equal, sizeof equal);
        same = same && equal;
      }
      for (const std::size_t n : {16u, 17u, 31u, 32u, 100u, 600u}) {
        xts.Encrypt(tweak, std::span(text).first(n), std::span(sealed).first(n));
        xts.Decrypt(tweak, std::span(sealed).first(n), std::span(opened).first(n));
        xts.EncryptSector(n, std::span(text).first(n), std::span(sealed).first(n));
        xts.DecryptSector(n, std::span(sealed).first(n), std::span(opened).first(n));
      }
    });
    MarkKey(TXtsInspector{xts}.Data(), false);
    MarkKey(TXtsInspector{xts}.Tweak(), false);
    EXPECT_EQ(reports, 0u) << 8 * bytes << "-bit keys";
    EXPECT_TRUE(same);
  }
  SetKernelPolicy(before);
}

}  // namespace
}  // namespace Twofish::Test
