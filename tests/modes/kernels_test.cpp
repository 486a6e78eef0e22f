// The public face of the modes' kernels: what each policy puts under each
// mode, and the self-check of every kernel each mode can run on.
#include <gtest/gtest.h>

#include <twofish/Twofish.h>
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

}  // namespace
}  // namespace Twofish::Test
