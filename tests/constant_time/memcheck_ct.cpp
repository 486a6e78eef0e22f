// Secret-dependent branches and addresses, found by valgrind's memcheck.
//
// Memcheck tracks, bit by bit, which values are defined. The key state and
// the data are marked undefined before a kernel runs; memcheck then reports
// every conditional jump and every load or store address that depends on
// them, which is what a timing side channel needs. A kernel that claims
// constant time must run without a report, and one that does not must be
// reported; so must the two leaky controls at the end, a table lookup and a
// branch on a secret byte. They show that the check sees what it is meant
// to see.
//
// Under valgrind the CPU shows no AVX-512, so this covers the kernels
// without it; the machine-code check covers the AVX-512 ones.
//
// Run under valgrind only; on its own the program has nothing to check.
#include <gtest/gtest.h>
#include <valgrind/memcheck.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <twofish/Twofish.h>
#include "core/dispatch/Registry.h"
#include "core/front/KeySchedule.h"
#include "core/dispatch/Selection.h"

namespace Twofish::Test {
namespace {

void Secret(const void* p, std::size_t n) { VALGRIND_MAKE_MEM_UNDEFINED(p, n); }
void Public(const void* p, std::size_t n) { VALGRIND_MAKE_MEM_DEFINED(p, n); }

// A key state and text, made from fixed random bytes and then marked secret.
// Only the key size and the pointers stay public.
struct Secrets : Core::Key {
  std::uint8_t Chain[16]{};
  std::uint8_t Text[16 * 40]{};
  std::uint8_t Material[32]{};

  explicit Secrets(std::int32_t KeyBits) {
    std::mt19937 rng(static_cast<unsigned>(KeyBits));
    for (auto& b : Material) b = static_cast<std::uint8_t>(rng());
    for (auto& b : Chain) b = static_cast<std::uint8_t>(rng());
    for (auto& b : Text) b = static_cast<std::uint8_t>(rng());
    Core::KeySetup(*Core::Selected().Keys, Material, 32, KeyBits, *this);
    for (const auto& [p, n] : Regions()) Secret(p, n);
  }
  ~Secrets() {
    for (const auto& [p, n] : Regions()) Public(p, n);
  }
  Core::KeyView View() const { return Core::KeyView::Of(*this); }

  std::vector<std::pair<const void*, std::size_t>> Regions() const {
    return {{SubKeys, sizeof SubKeys}, {SBoxKeys, sizeof SBoxKeys}, {SBox, sizeof SBox},
            {Chain, sizeof Chain},     {Text, sizeof Text},         {Material, sizeof Material}};
  }
};

// What memcheck reported while Work ran.
unsigned ReportsDuring(const std::function<void()>& Work) {
  const unsigned before = VALGRIND_COUNT_ERRORS;
  Work();
  return VALGRIND_COUNT_ERRORS - before;
}

using Work = std::function<void(Secrets&)>;

struct Case {
  std::string Name;
  Work Run;
};

// Block counts that take in a whole batch, a short one and both.
constexpr std::size_t Counts[] = {1, 15, 16, 17, 33, 40};

// Runs the offered kernel over the secrets: every entry point it has.
void Exercise(const TKernelInfo& Kernel, Secrets& s) {
  const Core::KeyView v = s.View();
  switch (Kernel.Work) {
    case TKernelWork::Independent:
      for (const Core::IndependentKernel& p : Core::IndependentKernels())
        if (p.Name == Kernel.Name)
          for (const std::size_t n : Counts) {
            p.Encrypt(v, s.Text, s.Text, n);
            p.Decrypt(v, s.Text, s.Text, n);
          }
      break;
    case TKernelWork::Chained:
      for (const Core::ChainedKernel& p : Core::ChainedKernels())
        if (p.Name == Kernel.Name) {
          TQuadWord q;
          std::memcpy(q.w, s.Text, 16);
          p.Encrypt(v, q, q);
          p.Decrypt(v, q, q);
          std::memcpy(s.Text, q.w, 16);
          p.Cbc(v, s.Chain, s.Text, 40);
          p.Cfb(v, s.Chain, s.Text, 40);
          p.Ofb(v, s.Chain, s.Text, 40);
        }
      break;
    case TKernelWork::KeySetup:
      for (const Core::KeySetupKernel& b : Core::KeySetupKernels())
        if (b.Name == Kernel.Name)
          Core::KeySetup(b, s.Material, 32, s.Bits, s);
      break;
  }
}

std::string Named(const TKernelInfo& k) { return std::string(WorkName(k.Work)) + " " + std::string(k.Name); }

// Must be reported: an address and a branch taken from a secret byte.
std::vector<Case> LeakyControls() {
  return {
      {"table_lookup", [](Secrets& s) {
         std::uint8_t table[256];
         std::mt19937 rng(1);
         for (std::uint8_t& b : table) b = static_cast<std::uint8_t>(rng());
         for (std::uint8_t& b : s.Text) b = table[b];
       }},
      {"secret_branch", [](Secrets& s) {
         for (std::uint8_t& b : s.Text)
           if (b & 1) b = static_cast<std::uint8_t>(b + 3);
       }},
  };
}

class Memcheck : public testing::Test {
 protected:
  void SetUp() override {
    if (!RUNNING_ON_VALGRIND) GTEST_SKIP() << "needs valgrind";
  }
};

// Every kernel that claims constant time, and only those: the others look
// the key's tables up, and memcheck must see it. Memcheck reports a fault at
// one place in the code once, so the kernels that claim constant time run
// first: code they share with the others is then counted against them.
TEST_F(Memcheck, ExactlyTheKernelsThatClaimConstantTimeTouchNoSecretAddressOrBranch) {
  for (const bool claimed : {true, false})
    for (const TKernelInfo& k : OfferedKernels()) {
      if (k.ConstantTime != claimed) continue;
      const unsigned reports = ReportsDuring([&] {
        for (const std::int32_t bits : {128, 192, 256}) {
          Secrets s(bits);
          Exercise(k, s);
        }
      });
      if (claimed) EXPECT_EQ(reports, 0u) << Named(k);
      else EXPECT_GT(reports, 0u) << Named(k);
    }
}

// Whole operations of the component under the constant-time policy: the key
// load, every mode over the buffer, single blocks and the MAC, with the key
// material and the text secret.
TEST_F(Memcheck, ComponentUnderTheConstantTimePolicyTouchesNoSecretAddressOrBranch) {
  const TKernelPolicy before = KernelPolicy();
  SetKernelPolicy(TKernelPolicy::ConstantTime);
  if (!KernelInUse(TKernelWork::KeySetup).ConstantTime) GTEST_SKIP() << "this CPU has no constant-time key setup";
  for (const TKeySize size : {TKeySize::Small128, TKeySize::Med192, TKeySize::Large256}) {
    Secrets s(128);
    TTwofish tf;
    tf.SetKeySize(size);
    const unsigned reports = ReportsDuring([&] {
      tf.InitialiseByte(s.Material, 32);
      tf.LoadIVByte(s.Chain, 16);
      for (const TCipherMode m : {TCipherMode::ECB, TCipherMode::CBC, TCipherMode::CFB, TCipherMode::OFB}) {
        tf.SetCipherMode(m);
        std::memcpy(tf.Buffer().data(), s.Text, sizeof s.Text);
        tf.EncryptBuffer(sizeof s.Text);
        tf.DecryptBuffer(sizeof s.Text);
        TBlock in, out;
        std::memcpy(in.data(), s.Text, 16);
        tf.EncryptBlock(in, out);
        tf.DecryptBlock(out, in);
      }
      TBlock mac;
      tf.SetCipherMode(TCipherMode::CBC);
      tf.CBCMACBlock(mac);
    });
    EXPECT_EQ(reports, 0u) << "key size " << static_cast<int>(size);
  }
  SetKernelPolicy(before);
}

TEST_F(Memcheck, LeakyControlsAreReported) {
  for (const Case& c : LeakyControls()) {
    Secrets s(128);
    EXPECT_GT(ReportsDuring([&] { c.Run(s); }), 0u) << c.Name;
  }
}

}  // namespace
}  // namespace Twofish::Test
