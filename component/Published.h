// TTwofish's class information: its published properties for the form
// designer and the form store, and its entry in the class registry.
#pragma once

#include "platform/frame/TypeInfo.h"

namespace Twofish {

// The entry, registered in the class registry on first use; Register() and
// loading the library use it, so that the form store can read and write a
// TTwofish.
const Platform::TClassInfo& TTwofishClass();

}  // namespace Twofish
