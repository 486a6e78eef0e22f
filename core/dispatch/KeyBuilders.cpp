// Which key builders a CPU offers; this one's asked once.
#include "core/dispatch/KeyBuild.h"
#include "core/dispatch/Paths.h"

namespace Twofish::Core {

// Appends builders from portable to widest, because Choose takes the last one: with Avx2 alone,
// Count ends at 2 and "avx2" is picked.
KeyBuilderOffer KeyBuildersFor(const CpuFeatures& Cpu) {
  KeyBuilderOffer o;
  // Added unconditionally, so Choose can call back() on a list that is never empty.
  o.Items[o.Count++] = {"portable", Kernels::SubKeysPortable, Kernels::SBoxesPortable, false};
#if defined(__x86_64__) || defined(__i386__)
  if (Cpu.Avx2) o.Items[o.Count++] = {"avx2", Kernels::SubKeysAvx2, Kernels::SBoxesAvx2, true};
  if (Cpu.Avx512) o.Items[o.Count++] = {"avx512", Kernels::SubKeysAvx512, Kernels::SBoxesAvx512, true};
#else
  (void)Cpu;
#endif
  return o;
}

std::span<const KeyBuilder> KeyBuilders() {
  // Static because the returned span points into its Items; a local offer would leave the span
  // dangling.
  static const KeyBuilderOffer o = KeyBuildersFor(ProbeCpu());
  return o.All();
}

}  // namespace Twofish::Core
