/*
 * Puts malloc and free behind plain new and delete, and searches a block for the marker just
 * before it is freed, while its bytes can still be read.
 */
#include "support/FreedBlocks.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace Twofish::Test {

std::atomic<bool> FreedWatching{false};
std::atomic<int> FreedFound{0};

namespace {

void Inspect(void* P) noexcept {
  if (P == nullptr || !FreedWatching.load()) return;
  // The usable size can exceed the size asked for, so the slack is searched too; a block counts
  // once however many markers it holds.
  if (::memmem(P, ::malloc_usable_size(P), FreedMarker, 16) != nullptr) ++FreedFound;
}

}  // namespace
}  // namespace Twofish::Test

void* operator new(std::size_t N) {
  // malloc(0) may return null, which would pass for a failure here, so an empty request takes one
  // byte.
  if (void* P = std::malloc(N == 0 ? 1 : N)) return P;
  throw std::bad_alloc();
}
void operator delete(void* P) noexcept {
  Twofish::Test::Inspect(P);
  std::free(P);
}
void operator delete(void* P, std::size_t) noexcept {
  Twofish::Test::Inspect(P);
  std::free(P);
}
