// A memory stream wipes the storage it lets go of: what it held, plaintext
// say, is not left in the heap when it grows, shrinks or is destroyed. Every
// block this program frees is searched for the bytes written to the stream.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include <twofish/Twofish.h>

namespace {

constexpr char Marker[] = "plaintext marker";  // 16 bytes
std::atomic<bool> Watching{false};
std::atomic<int> Found{0};

void Inspect(void* P) noexcept {
  if (P == nullptr || !Watching.load()) return;
  if (::memmem(P, ::malloc_usable_size(P), Marker, 16) != nullptr) ++Found;
}

}  // namespace

void* operator new(std::size_t N) {
  if (void* P = std::malloc(N == 0 ? 1 : N)) return P;
  throw std::bad_alloc();
}
void operator delete(void* P) noexcept {
  Inspect(P);
  std::free(P);
}
void operator delete(void* P, std::size_t) noexcept {
  Inspect(P);
  std::free(P);
}

namespace Twofish {
namespace {

TEST(MemoryStreamWipe, StorageLetGoOfHoldsNoneOfTheData) {
  Found = 0;
  Watching = true;
  {
    TMemoryStream S;
    // One block at a time, so the storage grows many times over.
    for (int I = 0; I < 600; ++I) S.Write(Marker, 16);
    S.SetSize(8);
    S.SetSize(4000);
    S.SetPosition(0);
    for (int I = 0; I < 4; ++I) S.Write(Marker, 16);
  }
  Watching = false;
  EXPECT_EQ(Found.load(), 0);
}

}  // namespace
}  // namespace Twofish
