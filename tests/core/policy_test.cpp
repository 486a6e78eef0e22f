// The kernel policy: what each policy picks on CPUs of every kind the code
// knows (made-up feature sets), what the public calls report on this one,
// and that the choice never changes a byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <twofish/Twofish.h>
#include "core/dispatch/Selection.h"

namespace Twofish::Test {
namespace {

using Core::CpuFeatures;

// Checks which kernels each policy picks and that the pick never shows in the output. The table
// pairs made-up CPU feature sets with the expected names, and the first test runs Offer and then
// Choose on every row without touching the policy in force. The other tests go through the public
// calls and change that policy, which is shared by the whole process, so the Policies fixture puts
// the old one back. The last test encrypts under one policy for reference, then repeats the work
// while a second thread switches policies, and again under each of the others.
struct Expect {
  const char* Cpu;
  CpuFeatures Features;
  TKernelPolicy Policy;
  const char* Independent;  // "" where the timing rule decides
  const char* Chained;
  const char* Keys;
  bool KeysConstantTime;
};

constexpr CpuFeatures Plain{};
using Core::Isa;
// The sets are flags joined with |, and both AVX-512 sets carry the Avx2 flag as well.
constexpr CpuFeatures Avx2{Isa::Avx2};
// GFNI without VBMI changes no pick: the rows for this set expect the same kernels as plain AVX2.
constexpr CpuFeatures Avx2Gfni{Isa::Avx2 | Isa::Gfni};
constexpr CpuFeatures Avx512{Isa::Avx2 | Isa::Avx512};
constexpr CpuFeatures Avx512VbmiGfni{Isa::Avx2 | Isa::Avx512 | Isa::Avx512Vbmi | Isa::Gfni};

constexpr auto CT = TKernelPolicy::ConstantTime;
constexpr auto Def = TKernelPolicy::Default;
constexpr auto Fast = TKernelPolicy::Fastest;

// The table the README gives.
const Expect Table[] = {
    {"no vector unit", Plain, CT, "portable_ct", "portable_ct", "keys_tables", false},
    {"no vector unit", Plain, Def, "", "tables", "keys_tables", false},
    {"no vector unit", Plain, Fast, "", "tables", "keys_tables", false},
    {"AVX2", Avx2, CT, "sliced_avx2", "sliced_avx2", "keys_shuffle_avx2", true},
    {"AVX2", Avx2, Def, "sliced_avx2", "tables", "keys_shuffle_avx2", true},
    {"AVX2", Avx2, Fast, "", "tables", "keys_shuffle_avx2", true},
    {"AVX2 and GFNI, no VBMI", Avx2Gfni, CT, "sliced_avx2", "sliced_avx2", "keys_shuffle_avx2", true},
    {"AVX2 and GFNI, no VBMI", Avx2Gfni, Def, "sliced_avx2", "tables", "keys_shuffle_avx2", true},
    {"AVX-512 without GFNI", Avx512, CT, "sliced_avx512", "sliced_avx512", "keys_shuffle_avx512", true},
    {"AVX-512 without GFNI", Avx512, Def, "sliced_avx512", "tables", "keys_shuffle_avx512", true},
    {"AVX-512 without GFNI", Avx512, Fast, "", "tables", "keys_shuffle_avx512", true},
    {"AVX-512 with VBMI and GFNI", Avx512VbmiGfni, CT, "permute_avx512gfni", "permute_avx512gfni", "keys_shuffle_avx512", true},
    {"AVX-512 with VBMI and GFNI", Avx512VbmiGfni, Def, "permute_avx512gfni", "tables", "keys_shuffle_avx512", true},
    {"AVX-512 with VBMI and GFNI", Avx512VbmiGfni, Fast, "", "tables", "keys_shuffle_avx512", true},
};

TEST(KernelPolicy, EachPolicyPicksTheBestKernelTheCpuAllows) {
#if !defined(__x86_64__) && !defined(__i386__)
  GTEST_SKIP() << "the vector kernels are x86 only";
#endif
  for (const Expect& e : Table) {
    SCOPED_TRACE(testing::Message() << e.Cpu << ", " << PolicyName(e.Policy));
    // The features come from the row and not from the CPU, so an x86 machine without AVX-512 can
    // still check the AVX-512 rows; the test runs none of the kernels.
    const auto independent = Core::Offer(Core::Registry::Independent, e.Features);
    const auto chained = Core::Offer(Core::Registry::Chained, e.Features);
    const auto keys = Core::Offer(Core::Registry::KeySetup, e.Features);
    const Core::Selection s = Core::Choose(e.Policy, independent.All(), chained.All(), keys.All());
    // Choose leaves Independent null where the timing rule decides, and the table writes that as
    // an empty name. Chained and Keys are expected to be set in every row.
    EXPECT_EQ(s.Independent == nullptr ? "" : std::string(s.Independent->Name), e.Independent);
    EXPECT_EQ(s.Chained->Name, e.Chained);
    EXPECT_EQ(s.Keys->Name, e.Keys);
    EXPECT_EQ(s.Keys->ConstantTime, e.KeysConstantTime);
  }
}

// Restores the policy in force when the test began.
class Policies : public testing::Test {
 protected:
  void TearDown() override { SetKernelPolicy(Before); }
  // Read when the fixture is built, before the test body can change the policy, so TearDown has
  // the right value even after a failed assertion.
  const TKernelPolicy Before = KernelPolicy();
};

TEST_F(Policies, ThePublicCallsReportWhatThePolicyPutsInForce) {
  const std::span<const TKernelInfo> offered = OfferedKernels();
  for (const TKernelPolicy p : {CT, Def, Fast}) {
    SetKernelPolicy(p);
    EXPECT_EQ(KernelPolicy(), p);
    for (const TKernelWork w : {TKernelWork::Independent, TKernelWork::Chained, TKernelWork::KeySetup}) {
      const TKernelInfo k = KernelInUse(w);
      EXPECT_EQ(k.Work, w);
      EXPECT_EQ(k.Name, KernelUnder(p, w).Name);
      // Name, kind of work and the constant-time flag must all match one offered entry, as the
      // same name under another kind of work would not count.
      const bool listed = std::any_of(offered.begin(), offered.end(), [&](const TKernelInfo& o) {
        return o.Work == w && o.Name == k.Name && o.ConstantTime == k.ConstantTime;
      });
      EXPECT_TRUE(listed) << PolicyName(p) << ": " << k.Name;
    }
  }
  SetKernelPolicy(CT);
  EXPECT_TRUE(KernelInUse(TKernelWork::Independent).ConstantTime);
  EXPECT_TRUE(KernelInUse(TKernelWork::Chained).ConstantTime);
  SetKernelPolicy(Fast);
  // Only the chained kernel is checked under Fastest: the independent one may be settled by
  // timing, so its flag can differ between machines.
  EXPECT_FALSE(KernelInUse(TKernelWork::Chained).ConstantTime);
}

TEST(KernelPolicyNames, RoundTripAndRefuseOthers) {
  for (const TKernelPolicy p : {CT, Def, Fast}) {
    // Starts with a value other than p (Fast when p is Def, otherwise Def), so a call that
    // returned true without writing it would be noticed.
    TKernelPolicy back = p == Def ? Fast : Def;
    EXPECT_TRUE(PolicyFromName(PolicyName(p), back));
    EXPECT_EQ(back, p);
  }
  TKernelPolicy untouched = Fast;
  // One character away from the real name, which has a hyphen. A refused name must also leave the
  // output argument alone, as checked below.
  EXPECT_FALSE(PolicyFromName("constant_time", untouched));
  EXPECT_FALSE(PolicyFromName("", untouched));
  EXPECT_EQ(untouched, Fast);
  EXPECT_EQ(PolicyName(CT), "constant-time");
  EXPECT_EQ(WorkName(TKernelWork::KeySetup), "key setup");
}

TEST(KernelCheck, PassesEveryOfferedKernelAndRefusesOthers) {
  for (const TKernelInfo& k : OfferedKernels()) EXPECT_TRUE(CheckKernel(k)) << WorkName(k.Work) << " " << k.Name;
  EXPECT_FALSE(CheckKernel({"no-such-kernel", TKernelWork::Independent, false}));
  // The name exists for chained work but not for key setup, so the check has to match name and
  // work together.
  EXPECT_FALSE(CheckKernel({"tables", TKernelWork::KeySetup, false}));
}

// An operation takes its kernels once and hands them down: what it took
// stays as it was when the policy changes, and the next one takes the new
// policy's.
TEST_F(Policies, ASelectionKeepsItsKernelsWhileThePolicyChanges) {
  SetKernelPolicy(Fast);
  // The selection is held by value, so the switch on the next line cannot reach it.
  const Core::Selection held = Core::Selected();
  SetKernelPolicy(CT);
  EXPECT_EQ(held.Chained->Name, "tables");
  EXPECT_FALSE(held.Chained->ConstantTime);
  const Core::Selection now = Core::Selected();
  EXPECT_EQ(now.Chained->Name, KernelUnder(CT, TKernelWork::Chained).Name);
  EXPECT_TRUE(now.Chained->ConstantTime);
  EXPECT_TRUE(now.Independent->ConstantTime);
}

// Every policy gives the same bytes in every mode, key size and carrier
// that goes through a different kind of work: strings, single blocks, the
// MAC. Meanwhile another thread keeps switching the policy.
TEST_F(Policies, NoPolicyChangesAByteEvenWhenSwitchedMidway) {
  // Builds a new cipher object each time, so nothing carries over between runs and the result
  // depends only on mode, size and the kernels used. It returns all the bytes in one string for a
  // single comparison.
  auto run = [](TCipherMode Mode, TKeySize Size) {
    TTwofish tf;
    tf.SetKeySize(Size);
    tf.SetCipherMode(Mode);
    tf.SetStringMode(TStringMode::smNormal);
    tf.InitialiseString("policy key material, long enough for every size");
    tf.LoadIVString("an IV of sixteen");
    std::string out;
    // 1004 bytes are 62 blocks and 12 bytes, so the input does not end on a block boundary.
    tf.EncryptString(std::string(1000, 'p') + "tail", out);
    TBlock block{}, enc{};
    tf.EncryptBlock(block, enc);
    out.append(enc.begin(), enc.end());
    tf.DecryptBlock(enc, block);
    out.append(block.begin(), block.end());
    if (Mode == TCipherMode::CBC) {
      std::string mac;
      tf.CBCMACString(mac);
      out += mac;
    }
    std::string back;
    // Loaded again so that decryption starts from the IV that encryption started from, whatever
    // the calls in between did to the chain.
    tf.LoadIVString("an IV of sixteen");
    // 1008 bytes are 63 whole blocks.
    tf.DecryptString(out.substr(0, 1008), back);
    return out + back;
  };
  const TCipherMode modes[] = {TCipherMode::ECB, TCipherMode::CBC, TCipherMode::CFB, TCipherMode::OFB};
  const TKeySize sizes[] = {TKeySize::Small128, TKeySize::Med192, TKeySize::Large256};
  SetKernelPolicy(Fast);
  // Twelve results, ordered by mode and then by key size. The loops below step through them with a
  // running index, so they must keep the same nesting.
  std::vector<std::string> want;
  for (const TCipherMode m : modes)
    for (const TKeySize k : sizes) want.push_back(run(m, k));

  std::atomic<bool> done{false};
  std::thread flipper([&] {
    // The cast relies on the three policies having the values 0, 1 and 2. The flag is atomic
    // because this thread reads it while the main thread writes it.
    for (unsigned i = 0; !done.load(); ++i) SetKernelPolicy(static_cast<TKernelPolicy>(i % 3));
  });
  for (int round = 0; round < 3; ++round) {
    std::size_t i = 0;
    // EXPECT and not ASSERT: an early return would destroy a thread that has not been joined, and
    // that ends the whole process.
    for (const TCipherMode m : modes)
      for (const TKeySize k : sizes) EXPECT_EQ(run(m, k), want[i++]) << "mode " << int(m) << ", size " << int(k);
  }
  done.store(true);
  // The thread must be gone before the loop below, or it could replace the policy set there.
  flipper.join();
  // Fastest is left out because it produced the reference. Here the policy stands still, so a
  // mismatch points to one policy.
  for (const TKernelPolicy p : {CT, Def}) {
    SetKernelPolicy(p);
    std::size_t i = 0;
    for (const TCipherMode m : modes)
      for (const TKeySize k : sizes) EXPECT_EQ(run(m, k), want[i++]) << PolicyName(p);
  }
}

}  // namespace
}  // namespace Twofish::Test
