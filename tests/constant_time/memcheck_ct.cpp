// Secret-dependent branches and addresses, found by valgrind's memcheck.
//
// Memcheck tracks, bit by bit, which values are defined. The key state and
// the data are marked undefined before a kernel runs; memcheck then reports
// every conditional jump and every load or store address that depends on
// them, which is what a timing side channel needs. A kernel that claims
// constant time must run without a report. The leaky controls at the end,
// a table lookup and a branch on a secret byte, must be reported: they show
// that the check sees what it is meant to see.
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

#include "core/KeyBuild.h"
#include "core/KeySchedule.h"
#include "core/kernels/ConstantTime.h"
#include "core/kernels/Kernels.h"

namespace Twofish::Test {
namespace {

void Secret(const void* p, std::size_t n) { VALGRIND_MAKE_MEM_UNDEFINED(p, n); }
void Public(const void* p, std::size_t n) { VALGRIND_MAKE_MEM_DEFINED(p, n); }

// A key state and text, made from fixed random bytes and then marked secret.
// Only the key size and the pointers stay public.
struct Secrets {
  std::int32_t Bits = 0;
  std::uint32_t SubKeys[40]{};
  std::uint32_t SBoxKeys[4]{};
  std::uint32_t SBox[1024]{};
  std::uint8_t Chain[16]{};
  std::uint8_t Text[16 * 40]{};
  std::uint8_t Material[32]{};

  explicit Secrets(std::int32_t KeyBits) {
    std::mt19937 rng(static_cast<unsigned>(KeyBits));
    for (auto& b : Material) b = static_cast<std::uint8_t>(rng());
    for (auto& b : Chain) b = static_cast<std::uint8_t>(rng());
    for (auto& b : Text) b = static_cast<std::uint8_t>(rng());
    Core::KeySetup(Material, 32, KeyBits, Core::KeyState{Bits, SubKeys, SBoxKeys, SBox});
    for (const auto& [p, n] : Regions()) Secret(p, n);
  }
  ~Secrets() {
    for (const auto& [p, n] : Regions()) Public(p, n);
  }
  Core::KeyView View() const { return {SubKeys, SBox, SBoxKeys, Bits}; }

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

void EachCount(Secrets& s, void (*Fn)(const Core::KeyView&, const std::uint8_t*, std::uint8_t*, std::size_t)) {
  for (const std::size_t n : Counts) Fn(s.View(), s.Text, s.Text, n);
}

std::vector<Case> ConstantTimeKernels() {
  namespace Ct = Core::ConstantTime;
  std::vector<Case> c = {
      {"one_block_encrypt", [](Secrets& s) {
         TQuadWord q;
         std::memcpy(q.w, s.Text, 16);
         Ct::EncryptBlock(s.View(), q, q);
         std::memcpy(s.Text, q.w, 16);
       }},
      {"one_block_decrypt", [](Secrets& s) {
         TQuadWord q;
         std::memcpy(q.w, s.Text, 16);
         Ct::DecryptBlock(s.View(), q, q);
         std::memcpy(s.Text, q.w, 16);
       }},
      {"one_block_independent", [](Secrets& s) {
         EachCount(s, Ct::EncryptBlocks);
         EachCount(s, Ct::DecryptBlocks);
       }},
      {"one_block_chained", [](Secrets& s) {
         Ct::CbcEncrypt(s.View(), s.Chain, s.Text, 40);
         Ct::CfbEncrypt(s.View(), s.Chain, s.Text, 40);
         Ct::OfbCrypt(s.View(), s.Chain, s.Text, 40);
       }},
  };
  if (__builtin_cpu_supports("avx2")) {
    c.push_back({"avx2_sliced", [](Secrets& s) {
                   EachCount(s, Core::Kernels::SlicedAvx2Encrypt);
                   EachCount(s, Core::Kernels::SlicedAvx2Decrypt);
                 }});
    c.push_back({"key_builder_avx2", [](Secrets& s) {
                   const int pairs = s.Bits / 64;
                   const auto* words = reinterpret_cast<const std::uint32_t*>(s.Material);
                   Core::Kernels::SubKeysAvx2(pairs, words, words + 4, s.SubKeys);
                   Core::Kernels::SBoxesAvx2(pairs, s.SBoxKeys, s.SBox);
                 }});
  }
  return c;
}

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
      {"portable_tables", [](Secrets& s) { EachCount(s, Core::Kernels::PortableEncrypt); }},
  };
}

class Memcheck : public testing::Test {
 protected:
  void SetUp() override {
    if (!RUNNING_ON_VALGRIND) GTEST_SKIP() << "needs valgrind";
  }
};

TEST_F(Memcheck, ConstantTimeKernelsTouchNoSecretAddressOrBranch) {
  for (const Case& c : ConstantTimeKernels())
    for (const std::int32_t bits : {128, 192, 256}) {
      Secrets s(bits);
      EXPECT_EQ(ReportsDuring([&] { c.Run(s); }), 0u) << c.Name << ", " << bits << "-bit key";
    }
}

// The key schedule as a whole: the RS code of the key material and the
// builder the schedule picks on this CPU (under valgrind, AVX2 at most).
TEST_F(Memcheck, KeySetupTouchesNoSecretAddressOrBranch) {
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "the portable key builder looks its tables up";
  for (const std::int32_t bits : {128, 192, 256}) {
    Secrets s(bits);
    EXPECT_EQ(ReportsDuring([&] {
                Core::KeySetup(s.Material, 32, bits, Core::KeyState{s.Bits, s.SubKeys, s.SBoxKeys, s.SBox});
              }),
              0u)
        << bits << "-bit key";
  }
}

TEST_F(Memcheck, LeakyControlsAreReported) {
  for (const Case& c : LeakyControls()) {
    Secrets s(128);
    EXPECT_GT(ReportsDuring([&] { c.Run(s); }), 0u) << c.Name;
  }
}

}  // namespace
}  // namespace Twofish::Test
