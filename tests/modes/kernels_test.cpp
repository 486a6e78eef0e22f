// The public face of the modes' kernels: what each policy puts under each
// mode, and the self-check of every kernel each mode can run on.
#include <gtest/gtest.h>

#include <twofish/Twofish.h>
#include "core/dispatch/Registry.h"
#include "modes/CoreKernels.h"

namespace Twofish::Test {
namespace {

TEST(ModeKernels, EveryOfferedKernelPassesItsCheck) {
  const auto offered = OfferedModeKernels();
  for (std::string_view mode : {"CTR", "GCM", "CMAC", "OCB", "XTS"})
    EXPECT_TRUE(std::any_of(offered.begin(), offered.end(), [&](const TModeKernelInfo& k) { return k.Mode == mode; }))
        << mode;
  for (const TModeKernelInfo& k : offered)
    EXPECT_TRUE(CheckModeKernel(k)) << k.Mode << " " << k.Part << " " << k.Kernel;
}

TEST(ModeKernels, KernelsNotOfferedFailTheirCheck) {
  EXPECT_FALSE(CheckModeKernel({"GCM", "GHASH", "no-such-kernel", true}));
  EXPECT_FALSE(CheckModeKernel({"CTR", "GHASH-ish", "reference", false}));
  EXPECT_FALSE(CheckModeKernel({"ECB", "independent", "reference", false}));
}

// The modes follow the core's policy for the cipher's blocks, and take the
// fastest GHASH, counter and whitening kernels under every policy, since all
// of them are constant time.
TEST(ModeKernels, EachPolicyPutsItsKernelsUnderTheModes) {
  for (const TKernelPolicy p : {TKernelPolicy::Default, TKernelPolicy::ConstantTime, TKernelPolicy::Fastest})
    for (const TModeKernelInfo& k : ModeKernelsUnder(p)) {
      if (k.Part == "GHASH" || k.Part == "counter" || k.Part == "whitening") {
        EXPECT_EQ(k.Kernel, k.Part == "GHASH"     ? Modes::GhashKernels().back().Name
                            : k.Part == "counter" ? Modes::CounterKernels().back().Name
                                                  : Modes::WhiteningKernels().back().Name);
        EXPECT_TRUE(k.ConstantTime);
        continue;
      }
      const TKernelInfo core = KernelUnder(p, k.Part == "chained" ? TKernelWork::Chained : TKernelWork::Independent);
      EXPECT_EQ(k.Kernel, core.Name) << k.Mode << " under " << PolicyName(p);
      EXPECT_EQ(k.ConstantTime, core.ConstantTime) << k.Mode << " under " << PolicyName(p);
    }
}

// The modes' own rows of the registry: offered exactly on a CPU with every
// instruction set a row needs (made-up CPUs with all of them, or all but one),
// and each offered here listed for the modes that use it and passing its check.
template <class Row, std::size_t N>
void RowsOfferedWhereTheCpuHasWhatTheyNeed(const Row (&Table)[N], std::string_view Part) {
  using Core::Isa;
  constexpr Isa sets[] = {Isa::Avx2, Isa::Avx512, Isa::Avx512Vbmi, Isa::Gfni, Isa::Pclmul, Isa::Vpclmulqdq, Isa::Vaes};
  Isa all = Isa::None;
  for (const Isa i : sets) all = all | i;
  const auto without = [](Isa a, Isa b) {
    return static_cast<Isa>(static_cast<std::uint32_t>(a) & ~static_cast<std::uint32_t>(b));
  };
  const auto offered = OfferedModeKernels();
  for (const Row& row : Table) {
    SCOPED_TRACE(std::string(Part) + " " + std::string(row.Name));
    std::vector<Core::CpuFeatures> cpus = {{all}, {row.Needs}, {Isa::None}};
    for (const Isa i : sets)
      if (Core::CpuFeatures{row.Needs}.Has(i)) cpus.push_back({without(all, i)});
    for (const Core::CpuFeatures& cpu : cpus) {
      const auto offer = Core::Offer(Table, cpu);
      const auto o = offer.All();
      const bool listed = std::any_of(o.begin(), o.end(), [&](const Row& r) { return r.Name == row.Name; });
      EXPECT_EQ(listed, cpu.Has(row.Needs)) << "cpu " << static_cast<std::uint32_t>(cpu.Have);
    }
    EXPECT_TRUE(row.ConstantTime);
    const bool here = Core::ThisCpu().Has(row.Needs);
    for (const TModeKernelInfo& k : offered)
      if (k.Part == Part && k.Kernel == row.Name) {
        EXPECT_TRUE(here);
        EXPECT_TRUE(CheckModeKernel(k)) << k.Mode;
      }
  }
}

TEST(ModeKernels, GhashCounterAndWhiteningRowsAreOfferedWhereTheCpuHasWhatTheyNeed) {
  RowsOfferedWhereTheCpuHasWhatTheyNeed(Core::Registry::Ghash, "GHASH");
  RowsOfferedWhereTheCpuHasWhatTheyNeed(Core::Registry::Counter, "counter");
  RowsOfferedWhereTheCpuHasWhatTheyNeed(Core::Registry::Whitening, "whitening");
}

}  // namespace
}  // namespace Twofish::Test
