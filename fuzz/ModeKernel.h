// The kernels a fuzz input of a mode runs on: a byte of the input picks one
// of the kernel sets that between them hold every kernel the modes can use
// (tests/support/ModeKernels.h), put in force for the life of the object.
#pragma once

#include <cstdint>
#include <vector>

#include "modes/CoreKernels.h"
#include "support/ModeKernels.h"

namespace Twofish::Fuzz {

class TModeKernel {
 public:
  explicit TModeKernel(std::uint8_t Choice) : FHeld(Pick(Choice)) {}

 private:
  static const Modes::TKernelSet& Pick(std::uint8_t Choice) {
    static const std::vector<Test::NamedKernelSet> sets = Test::EveryKernelSet();
    return sets[Choice % sets.size()].Set;
  }
  Modes::ScopedKernels FHeld;
};

}  // namespace Twofish::Fuzz
