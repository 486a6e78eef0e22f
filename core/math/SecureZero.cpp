#include <twofish/SecureZero.h>

#include <cstring>

#include <string.h>

namespace Twofish {

// The C library's own wipe where it has one, which it promises to keep;
// elsewhere memset called through a volatile pointer, which keeps the
// compiler from proving the stores dead and removing them.
void SecureZero(void* Data, std::size_t Size) noexcept {
#if (defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 25))) || defined(__OpenBSD__)
  explicit_bzero(Data, Size);
#else
  static void* (*const volatile wipe)(void*, int, std::size_t) = std::memset;
  wipe(Data, 0, Size);
#endif
}

}  // namespace Twofish
