// Wiping memory that held secrets, in a way the optimiser cannot drop.
#pragma once

#include <cstddef>

namespace Twofish::Platform {

void SecureZero(void* Data, std::size_t Size) noexcept;

}  // namespace Twofish::Platform
