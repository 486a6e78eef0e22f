// Every independent-block kernel the CPU offers, in every mode and direction,
// against the modes built here from one block cipher call per block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "CoreKey.h"
#include "core/front/ModeRuns.h"
#include "core/dispatch/Selection.h"
#include "support/ModeModel.h"

namespace Twofish::Test {
namespace {

using Bytes = std::vector<std::uint8_t>;

enum class ModeRun { EcbEnc, EcbDec, CbcEnc, CbcDec, CfbEnc, CfbDec, Ofb };

constexpr ModeRun AllRuns[] = {ModeRun::EcbEnc, ModeRun::EcbDec, ModeRun::CbcEnc, ModeRun::CbcDec, ModeRun::CfbEnc, ModeRun::CfbDec, ModeRun::Ofb};

const char* NameOf(ModeRun r) {
  static const char* const Names[] = {"ECB-enc", "ECB-dec", "CBC-enc", "CBC-dec", "CFB-enc", "CFB-dec", "OFB"};
  return Names[static_cast<int>(r)];
}

// The run under test, in place.
void Apply(ModeRun r, const CoreKey& k, Block& Chain, std::uint8_t* Data, std::size_t Blocks) {
  const Core::KeyView v = k.View();
  switch (r) {
    case ModeRun::EcbEnc: return Core::EcbEncrypt(Core::Selected(), v, Data, Blocks);
    case ModeRun::EcbDec: return Core::EcbDecrypt(Core::Selected(), v, Data, Blocks);
    case ModeRun::CbcEnc: return Core::CbcEncrypt(Core::Selected(), v, Chain.data(), Data, Blocks);
    case ModeRun::CbcDec: return Core::CbcDecrypt(Core::Selected(), v, Chain.data(), Data, Blocks);
    case ModeRun::CfbEnc: return Core::CfbEncrypt(Core::Selected(), v, Chain.data(), Data, Blocks);
    case ModeRun::CfbDec: return Core::CfbDecrypt(Core::Selected(), v, Chain.data(), Data, Blocks);
    case ModeRun::Ofb: return Core::OfbCrypt(Core::Selected(), v, Chain.data(), Data, Blocks);
  }
}

// One block through the mode's formula; Chain moves on as the mode says.
Block Step(ModeRun r, const CoreKey& k, Block& Chain, const Block& In) {
  struct As {
    TCipherMode Mode;
    bool Encrypt;
  };
  static constexpr As Of[] = {{TCipherMode::ECB, true},  {TCipherMode::ECB, false}, {TCipherMode::CBC, true},
                              {TCipherMode::CBC, false}, {TCipherMode::CFB, true},  {TCipherMode::CFB, false},
                              {TCipherMode::OFB, true}};
  const As a = Of[static_cast<int>(r)];
  const auto E = [&k](const Block& b) { return Encrypt(k, b); };
  const auto D = [&k](const Block& b) { return Decrypt(k, b); };
  return ModeStep(a.Mode, a.Encrypt, E, D, Chain, In);
}

Bytes Expected(ModeRun r, const CoreKey& k, Block& Chain, const Bytes& In) {
  Bytes out(In.size());
  for (std::size_t i = 0; i < In.size(); i += 16) {
    Block b;
    std::memcpy(b.data(), In.data() + i, 16);
    const Block o = Step(r, k, Chain, b);
    std::memcpy(out.data() + i, o.data(), 16);
  }
  return out;
}

std::vector<std::string> KernelNames() {
  std::vector<std::string> names;
  for (const Core::IndependentKernel& p : Core::IndependentKernels()) names.emplace_back(p.Name);
  return names;
}

class IndependentKernels : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { ASSERT_TRUE(Scope.Engaged()); }

  CoreKey RandomKey(std::int32_t Bits) {
    CoreKey k;
    k.Load(RandomBytes(Rng, 32), Bits);
    return k;
  }

  // Block counts around every kernel's width (1, 2, 8, 16, 32 and the
  // 64-block batches of the copying modes), a whole piece and one more, and
  // random ones up to 2048.
  std::vector<std::size_t> Counts() {
    std::vector<std::size_t> c;
    for (std::size_t n = 1; n <= 65; ++n) c.push_back(n);
    c.push_back(127);
    c.push_back(128);
    c.push_back(129);
    c.push_back(256);
    c.push_back(257);
    for (int i = 0; i < 6; ++i) c.push_back(1 + Rng() % 2048);
    return c;
  }

  Core::ScopedKernel Scope{GetParam()};
  std::mt19937 Rng{static_cast<unsigned>(std::hash<std::string>{}(GetParam()))};
};

TEST_P(IndependentKernels, EveryModeAndLengthGivesTheBlockByBlockBytesAndChain) {
  for (const std::int32_t bits : {128, 192, 256}) {
    const CoreKey k = RandomKey(bits);
    for (const ModeRun r : AllRuns) {
      for (const std::size_t n : Counts()) {
        const Bytes in = RandomBytes(Rng, 16 * n);
        const Block iv = RandomBlock(Rng);
        Block wantChain = iv;
        const Bytes want = Expected(r, k, wantChain, in);
        Bytes got = in;
        Block chain = iv;
        Apply(r, k, chain, got.data(), n);
        ASSERT_EQ(got, want) << NameOf(r) << " " << bits << "-bit key, " << n << " blocks";
        ASSERT_EQ(chain, wantChain) << NameOf(r) << " " << bits << "-bit key, " << n << " blocks";
      }
    }
  }
}

// The chain runs on from one call to the next, whatever the division of the
// data; an empty call changes nothing.
TEST_P(IndependentKernels, ChainCarriesAcrossCallsOfAnySize) {
  const CoreKey k = RandomKey(256);
  for (const ModeRun r : AllRuns) {
    const std::size_t total = 700;
    const Bytes in = RandomBytes(Rng, 16 * total);
    const Block iv = RandomBlock(Rng);
    Block wantChain = iv;
    const Bytes want = Expected(r, k, wantChain, in);
    Bytes got = in;
    Block chain = iv;
    for (std::size_t done = 0; done < total;) {
      const std::size_t n = std::min<std::size_t>(total - done, Rng() % 80);
      Apply(r, k, chain, got.data() + 16 * done, n);
      done += n;
    }
    EXPECT_EQ(got, want) << NameOf(r);
    EXPECT_EQ(chain, wantChain) << NameOf(r);
  }
}

// The kernels themselves also work from one buffer into another, which the
// copying modes rely on, and touch nothing past the last block.
TEST_P(IndependentKernels, KernelsWriteExactlyTheirBlocksOutOfPlace) {
  const CoreKey k = RandomKey(128);
  const Core::IndependentKernel& kernel = *Core::Selected().Independent;
  for (const std::size_t n : Counts()) {
    const Bytes in = RandomBytes(Rng, 16 * n);
    Block none{};
    const Bytes wantEnc = Expected(ModeRun::EcbEnc, k, none, in);
    const Bytes wantDec = Expected(ModeRun::EcbDec, k, none, in);
    Bytes out(16 * n + 16, 0xA5);
    kernel.Encrypt(k.View(), in.data(), out.data(), n);
    EXPECT_TRUE(std::equal(wantEnc.begin(), wantEnc.end(), out.begin())) << n << " blocks";
    EXPECT_EQ(out[16 * n], 0xA5);
    kernel.Decrypt(k.View(), in.data(), out.data(), n);
    EXPECT_TRUE(std::equal(wantDec.begin(), wantDec.end(), out.begin())) << n << " blocks";
    EXPECT_EQ(out[16 * n + 15], 0xA5);
  }
}

// Blocks that end where readable memory ends, and start where it starts: a
// kernel that loads a whole vector past its last block, or before its
// first, faults here instead of reading a neighbour's bytes.
class Fenced {
 public:
  explicit Fenced(std::size_t Bytes) : FPage(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
    FBody = (Bytes + FPage - 1) / FPage * FPage;
    void* m = mmap(nullptr, FBody + 2 * FPage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    FBase = m == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(m);
    if (FBase != nullptr) mprotect(FBase + FPage, FBody, PROT_READ | PROT_WRITE);
  }
  ~Fenced() {
    if (FBase != nullptr) munmap(FBase, FBody + 2 * FPage);
  }
  Fenced(const Fenced&) = delete;
  Fenced& operator=(const Fenced&) = delete;

  bool Ok() const { return FBase != nullptr; }
  // Bytes bytes against the end of the readable pages, or against their start.
  std::uint8_t* AtEnd(std::size_t Bytes) const { return FBase + FPage + FBody - Bytes; }
  std::uint8_t* AtStart() const { return FBase + FPage; }

 private:
  std::size_t FPage;
  std::size_t FBody = 0;
  std::uint8_t* FBase = nullptr;
};

TEST_P(IndependentKernels, KernelsReadNothingOutsideTheirBlocks) {
  const CoreKey k = RandomKey(256);
  Fenced fence(16 * 300);
  ASSERT_TRUE(fence.Ok());
  for (const ModeRun r : {ModeRun::EcbEnc, ModeRun::EcbDec, ModeRun::CbcDec, ModeRun::CfbDec}) {
    for (const std::size_t n : Counts()) {
      if (n > 300) continue;
      for (std::uint8_t* at : {fence.AtEnd(16 * n), fence.AtStart()}) {
        const Bytes in = RandomBytes(Rng, 16 * n);
        const Block iv = RandomBlock(Rng);
        Block wantChain = iv;
        const Bytes want = Expected(r, k, wantChain, in);
        std::memcpy(at, in.data(), in.size());
        Block chain = iv;
        Apply(r, k, chain, at, n);
        ASSERT_TRUE(std::equal(want.begin(), want.end(), at)) << NameOf(r) << " " << n << " blocks";
      }
    }
  }
}

// A key view made without the S-box keys (as older callers make it) still
// gives the cipher: the kernels that compute the S-boxes look them up then.
TEST_P(IndependentKernels, AKeyViewWithoutSBoxKeysStillGivesTheCipher) {
  for (const std::int32_t bits : {128, 256}) {
    const CoreKey k = RandomKey(bits);
    const Core::KeyView bare = Core::KeyView::TablesOnly(k.SubKeys, k.SBox);
    const std::size_t n = 100;
    const Bytes in = RandomBytes(Rng, 16 * n);
    Block none{};
    Bytes got = in;
    Core::Selected().Independent->Encrypt(bare, got.data(), got.data(), n);
    EXPECT_EQ(got, Expected(ModeRun::EcbEnc, k, none, in)) << bits;
    got = in;
    Core::Selected().Independent->Decrypt(bare, got.data(), got.data(), n);
    EXPECT_EQ(got, Expected(ModeRun::EcbDec, k, none, in)) << bits;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryOfferedKernel, IndependentKernels, testing::ValuesIn(KernelNames()),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

TEST(KernelOffer, OfferWhatTheCpuHasAndDefaultToAFastOne) {
  const std::vector<std::string> names = KernelNames();
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[0], "reference");
  EXPECT_EQ(names[1], "tables");
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
#if defined(__x86_64__) || defined(__i386__)
  const bool avx2 = __builtin_cpu_supports("avx2");
  const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  EXPECT_EQ(std::count(names.begin(), names.end(), "gather_avx2"), avx2 ? 1 : 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "gather_avx512"), avx512 ? 1 : 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "sliced_avx2"), avx2 ? 1 : 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "sliced_avx512"), avx512 ? 1 : 0);
  const bool vbmiGfni = avx512 && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
                        __builtin_cpu_supports("gfni");
  EXPECT_EQ(std::count(names.begin(), names.end(), "permute_avx512gfni"), vbmiGfni ? 1 : 0);
#endif
  // The default is timed among the fast kernels; the reference never wins.
  EXPECT_NE(std::find(names.begin() + 1, names.end(), Core::Selected().Independent->Name), names.end());
}

TEST(KernelOffer, AnUnknownNameChangesNothingAndAScopeRestores) {
  const std::string_view before = Core::Selected().Independent->Name;
  EXPECT_FALSE(Core::UseKernel("no-such-kernel"));
  EXPECT_EQ(Core::Selected().Independent->Name, before);
  {
    Core::ScopedKernel scope("reference");
    EXPECT_TRUE(scope.Engaged());
    EXPECT_EQ(Core::Selected().Independent->Name, "reference");
    Core::ScopedKernel none("no-such-kernel");
    EXPECT_FALSE(none.Engaged());
    EXPECT_EQ(Core::Selected().Independent->Name, "reference");
  }
  EXPECT_EQ(Core::Selected().Independent->Name, before);
}

}  // namespace
}  // namespace Twofish::Test
