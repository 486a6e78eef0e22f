// Builders of the parts of a key state that take the work: the 40 subkeys
// and the four key-dependent S-boxes. Every builder gives the same words; the
// key schedule uses the last one this CPU offers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/kernels/Kernels.h"

namespace Twofish::Core {

struct KeyBuilder {
  std::string_view Name;
  Kernels::SubKeysFn SubKeys;
  Kernels::SBoxFn SBoxes;
  // The byte-shuffle builders compute the q's; the portable one looks them
  // up at addresses that depend on the key.
  bool ConstantTime;
};

struct CpuFeatures;

// "portable" first, then "avx2" and "avx512" as a CPU with these features
// has AVX2 and AVX-512 F and BW; the key schedule uses the last.
struct KeyBuilderOffer {
  std::array<KeyBuilder, 3> Items{};
  std::size_t Count = 0;
  std::span<const KeyBuilder> All() const { return {Items.data(), Count}; }
};

KeyBuilderOffer KeyBuildersFor(const CpuFeatures& Cpu);

// Those of this CPU.
std::span<const KeyBuilder> KeyBuilders();

}  // namespace Twofish::Core
