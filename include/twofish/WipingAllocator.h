// An allocator that wipes memory before giving it back to the heap, for
// containers that may hold plaintext or key bytes: a container that grows
// frees its old storage, which would otherwise keep a copy.
#pragma once

#include <cstddef>
#include <memory>

#include <twofish/SecureZero.h>

namespace Twofish::Platform {

template <class T>
struct TWipingAllocator {
  using value_type = T;

  TWipingAllocator() = default;
  template <class U>
  TWipingAllocator(const TWipingAllocator<U>&) noexcept {}

  T* allocate(std::size_t N) { return std::allocator<T>{}.allocate(N); }
  void deallocate(T* P, std::size_t N) noexcept {
    SecureZero(P, N * sizeof(T));
    std::allocator<T>{}.deallocate(P, N);
  }

  template <class U>
  bool operator==(const TWipingAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace Twofish::Platform
