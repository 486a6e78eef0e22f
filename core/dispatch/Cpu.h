// What the CPU, and the operating system's saving of its registers, let the
// kernels use: the one probe every kernel table is filtered by.
#pragma once

#include <cstdint>

namespace Twofish::Core {

// Instruction sets a kernel may need, as bits: a kernel that needs several
// names them all.
enum class Isa : std::uint32_t {
  None = 0,
  Avx2 = 1u << 0,
  Avx512 = 1u << 1,      // F and BW, and the system keeps their registers
  Avx512Vbmi = 1u << 2,  // with VL; implies Avx512
  Gfni = 1u << 3,
  Pclmul = 1u << 4,      // carry-less multiply on 128-bit registers
  Vpclmulqdq = 1u << 5,  // the same on 256- and 512-bit registers
  Vaes = 1u << 6,
};

constexpr Isa operator|(Isa a, Isa b) { return static_cast<Isa>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b)); }

struct CpuFeatures {
  Isa Have = Isa::None;

  // Whether every instruction set of Need is here.
  constexpr bool Has(Isa Need) const {
    const auto need = static_cast<std::uint32_t>(Need);
    return (static_cast<std::uint32_t>(Have) & need) == need;
  }
};

// Asks the CPU; the same answer every time.
CpuFeatures ProbeCpu();

// This CPU's answer, asked once.
const CpuFeatures& ThisCpu();

}  // namespace Twofish::Core
