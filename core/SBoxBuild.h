// Builders of the four key-dependent S-boxes. Every builder gives the same
// 1024 words; the key schedule uses the last one this CPU offers.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace Twofish::Core {

// Fills SBox, in the interleaved layout, with the S-boxes of the key words
// L[0..Pairs-1] (Pairs = 2, 3 or 4), L[0] applied last as in h.
using SBoxFn = void (*)(int Pairs, const std::uint32_t* L, std::uint32_t* SBox);

struct SBoxBuilder {
  std::string_view Name;
  SBoxFn Build;
};

// "portable" first, then "avx2" and "avx512" as the CPU has AVX2 and
// AVX-512 F and BW.
std::span<const SBoxBuilder> SBoxBuilders();

namespace Kernels {
void BuildSBoxPortable(int Pairs, const std::uint32_t* L, std::uint32_t* SBox);
// x86 with AVX2 only.
void BuildSBoxAvx2(int Pairs, const std::uint32_t* L, std::uint32_t* SBox);
// x86 with AVX-512 F and BW only.
void BuildSBoxAvx512(int Pairs, const std::uint32_t* L, std::uint32_t* SBox);
}  // namespace Kernels

}  // namespace Twofish::Core
