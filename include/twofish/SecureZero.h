/// @file
/// Wiping memory that held secrets, in a way the optimiser cannot drop.
#pragma once

#include <cstddef>

#include <twofish/Export.h>

namespace Twofish {

/// Sets Size bytes at Data to zero, even where the memory is never read again.
TWOFISH_API void SecureZero(void* Data, std::size_t Size) noexcept;

}  // namespace Twofish
