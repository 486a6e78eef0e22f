#include <twofish/SecureZero.h>

#include <cstring>

namespace Twofish {

// Calling memset through a volatile pointer keeps the compiler from proving
// the stores dead and removing them.
void SecureZero(void* Data, std::size_t Size) noexcept {
  static void* (*const volatile wipe)(void*, int, std::size_t) = std::memset;
  wipe(Data, 0, Size);
}

}  // namespace Twofish
