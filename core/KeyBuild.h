// Builders of the parts of a key state that take the work: the 40 subkeys
// and the four key-dependent S-boxes. Every builder gives the same words; the
// key schedule uses the last one this CPU offers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace Twofish::Core {

// Fills SBox, in the interleaved layout, with the S-boxes of the S-box key
// words L[0..Pairs-1] (Pairs = 2, 3 or 4), L[0] applied last as in h.
using SBoxFn = void (*)(int Pairs, const std::uint32_t* L, std::uint32_t* SBox);

// Fills SubKeys with K0..K39 from the even and odd key words Me and Mo
// (Pairs of each).
using SubKeysFn = void (*)(int Pairs, const std::uint32_t* Me, const std::uint32_t* Mo, std::uint32_t* SubKeys);

struct KeyBuilder {
  std::string_view Name;
  SubKeysFn SubKeys;
  SBoxFn SBoxes;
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

namespace Kernels {
void SubKeysPortable(int Pairs, const std::uint32_t* Me, const std::uint32_t* Mo, std::uint32_t* SubKeys);
void SBoxesPortable(int Pairs, const std::uint32_t* L, std::uint32_t* SBox);
// x86 with AVX2 only.
void SubKeysAvx2(int Pairs, const std::uint32_t* Me, const std::uint32_t* Mo, std::uint32_t* SubKeys);
void SBoxesAvx2(int Pairs, const std::uint32_t* L, std::uint32_t* SBox);
// x86 with AVX-512 F and BW only.
void SubKeysAvx512(int Pairs, const std::uint32_t* Me, const std::uint32_t* Mo, std::uint32_t* SubKeys);
void SBoxesAvx512(int Pairs, const std::uint32_t* L, std::uint32_t* SBox);
}  // namespace Kernels

}  // namespace Twofish::Core
