// The kernel tables: a row is offered exactly when the CPU has every
// instruction set it names, on made-up CPUs and on this one, and every row
// this CPU offers passes the kernel check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <twofish/KernelPolicy.h>
#include "core/dispatch/Registry.h"

namespace Twofish::Test {
namespace {

using Core::CpuFeatures;
using Core::Isa;

constexpr Isa Every[] = {Isa::Avx2, Isa::Avx512, Isa::Avx512Vbmi, Isa::Gfni,
                         Isa::Pclmul, Isa::Vpclmulqdq, Isa::Vaes};

Isa Without(Isa Set, Isa Bit) {
  return static_cast<Isa>(static_cast<std::uint32_t>(Set) & ~static_cast<std::uint32_t>(Bit));
}

// CPUs around a row: none, all, exactly its needs, and its needs less one
// instruction set each.
std::vector<CpuFeatures> CpusAround(Isa Needs) {
  Isa all = Isa::None;
  for (const Isa i : Every) all = all | i;
  std::vector<CpuFeatures> cpus = {{Isa::None}, {all}, {Needs}};
  for (const Isa i : Every)
    if (CpuFeatures{Needs}.Has(i)) {
      cpus.push_back({Without(Needs, i)});
      cpus.push_back({Without(all, i)});
    }
  return cpus;
}

template <class Row, std::size_t N>
void OfferedExactlyWhereTheCpuHasWhatItNeeds(const Row (&Table)[N], TKernelWork Work) {
  for (const Row& row : Table) {
    SCOPED_TRACE(std::string(WorkName(Work)) + " " + std::string(row.Name));
    for (const CpuFeatures& cpu : CpusAround(row.Needs)) {
      const auto offer = Core::Offer(Table, cpu);
      const auto all = offer.All();
      const bool listed = std::any_of(all.begin(), all.end(), [&](const Row& r) { return r.Name == row.Name; });
      EXPECT_EQ(listed, cpu.Has(row.Needs)) << "cpu " << static_cast<std::uint32_t>(cpu.Have);
    }
    // On this CPU, the public list and the check agree with the table.
    const std::span<const TKernelInfo> here = OfferedKernels();
    const auto found = std::find_if(here.begin(), here.end(), [&](const TKernelInfo& k) {
      return k.Work == Work && k.Name == row.Name;
    });
    ASSERT_EQ(found != here.end(), Core::ThisCpu().Has(row.Needs));
    if (found == here.end()) continue;
    EXPECT_EQ(found->ConstantTime, row.ConstantTime);
    EXPECT_TRUE(CheckKernel(*found));
  }
  // Names are unique within a kind of work: the policy and the check find a
  // kernel by its name.
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t j = i + 1; j < N; ++j) EXPECT_NE(Table[i].Name, Table[j].Name);
}

TEST(Registry, EachRowIsOfferedExactlyWhereTheCpuHasWhatItNeedsAndPassesItsCheck) {
  OfferedExactlyWhereTheCpuHasWhatItNeeds(Core::Registry::Independent, TKernelWork::Independent);
  OfferedExactlyWhereTheCpuHasWhatItNeeds(Core::Registry::Chained, TKernelWork::Chained);
  OfferedExactlyWhereTheCpuHasWhatItNeeds(Core::Registry::KeySetup, TKernelWork::KeySetup);
}

// The flags the system lists for the first CPU, where it lists them.
std::vector<std::string> SystemFlags() {
  std::ifstream info("/proc/cpuinfo");
  std::string line;
  while (std::getline(info, line))
    if (line.rfind("flags", 0) == 0) {
      std::istringstream words(line.substr(line.find(':') + 1));
      std::vector<std::string> flags;
      for (std::string w; words >> w;) flags.push_back(w);
      return flags;
    }
  return {};
}

// The probe reports what the system lists, set by set.
TEST(Registry, TheProbeReportsWhatTheSystemLists) {
#if defined(__x86_64__) || defined(__i386__)
  const std::vector<std::string> flags = SystemFlags();
  if (flags.empty()) GTEST_SKIP() << "no CPU flags listed by the system";
  const auto listed = [&](const char* f) { return std::find(flags.begin(), flags.end(), f) != flags.end(); };
  const CpuFeatures& cpu = Core::ThisCpu();
  const bool avx2 = listed("avx2");
  EXPECT_EQ(cpu.Has(Isa::Avx2), avx2);
  EXPECT_EQ(cpu.Has(Isa::Avx512), avx2 && listed("avx512f") && listed("avx512bw"));
  EXPECT_EQ(cpu.Has(Isa::Avx512Vbmi), cpu.Has(Isa::Avx512) && listed("avx512vl") && listed("avx512vbmi"));
  EXPECT_EQ(cpu.Has(Isa::Gfni), listed("gfni"));
  EXPECT_EQ(cpu.Has(Isa::Pclmul), listed("pclmulqdq"));
  EXPECT_EQ(cpu.Has(Isa::Vpclmulqdq), avx2 && listed("vpclmulqdq"));
  EXPECT_EQ(cpu.Has(Isa::Vaes), avx2 && listed("vaes"));
#else
  EXPECT_EQ(Core::ThisCpu().Have, Isa::None);
#endif
}

}  // namespace
}  // namespace Twofish::Test
