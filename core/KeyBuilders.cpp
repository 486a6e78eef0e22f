// Which key builders this CPU offers; asked once.
#include <array>

#include "core/KeyBuild.h"

namespace Twofish::Core {
namespace {

// Detect fills a fixed list from the front, portable builder first and widest vectors last, and
// KeyBuilders returns a view of its one static copy, made on the first call, so the span stays
// valid between calls.
struct Offer {
  std::array<KeyBuilder, 3> Items{};
  std::size_t Count = 0;
};

Offer Detect() {
  Offer o;
  o.Items[o.Count++] = {"portable", Kernels::SubKeysPortable, Kernels::SBoxesPortable};
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) o.Items[o.Count++] = {"avx2", Kernels::SubKeysAvx2, Kernels::SBoxesAvx2};
  // Requiring AVX2 here too keeps avx512 from ever following portable directly.
  if (avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
    o.Items[o.Count++] = {"avx512", Kernels::SubKeysAvx512, Kernels::SBoxesAvx512};
#endif
  return o;
}

}  // namespace

std::span<const KeyBuilder> KeyBuilders() {
  static const Offer o = Detect();
  return {o.Items.data(), o.Count};
}

}  // namespace Twofish::Core
