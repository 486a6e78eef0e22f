// The entry point of a target that reads its input from the front: the
// target's source file defines Check and includes this header once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"

namespace Twofish::Fuzz {

// The target's checks over one input; a broken one aborts (Require).
void Check(TFuzzInput& In);

}  // namespace Twofish::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  Twofish::Fuzz::TFuzzInput In(Data, Size);
  Twofish::Fuzz::Check(In);
  return 0;
}
