// The CPU probe. A feature counts only when the CPU lists it and, for the
// wide registers, the operating system saves them across context switches.
#include "core/dispatch/Cpu.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace Twofish::Core {
namespace {

#if defined(__x86_64__) || defined(__i386__)
// Whether the operating system keeps the AVX-512 state (the mask registers
// and all 32 wide registers) across context switches; without that the CPU
// may list the instructions, but they must not be used.
bool OsKeepsZmmState() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_OSXSAVE) == 0) return false;
  unsigned low = 0, high = 0;
  asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (low & 0xE6) == 0xE6;
}

// Bit Bit of ECX of the extended features leaf (7, 0): some compilers'
// builtins do not know the newer sets by name.
bool Leaf7Ecx(unsigned Bit) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  return __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0 && (c & Bit) != 0;
}
#endif

}  // namespace

CpuFeatures ProbeCpu() {
  CpuFeatures f;
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  const auto add = [&f](bool Present, Isa Set) {
    if (Present) f.Have = f.Have | Set;
  };
  const bool avx2 = __builtin_cpu_supports("avx2");
  const bool avx512 =
      avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && OsKeepsZmmState();
  add(avx2, Isa::Avx2);
  add(avx512, Isa::Avx512);
  add(avx512 && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi"), Isa::Avx512Vbmi);
  add(__builtin_cpu_supports("gfni"), Isa::Gfni);
  add(__builtin_cpu_supports("pclmul"), Isa::Pclmul);
  add(avx2 && Leaf7Ecx(bit_VPCLMULQDQ), Isa::Vpclmulqdq);
  add(avx2 && Leaf7Ecx(bit_VAES), Isa::Vaes);
#endif
  return f;
}

const CpuFeatures& ThisCpu() {
  static const CpuFeatures f = ProbeCpu();
  return f;
}

}  // namespace Twofish::Core
