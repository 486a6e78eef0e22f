/// @file
/// An allocator that wipes memory before giving it back to the heap, for
/// containers that may hold plaintext or key bytes: a container that grows
/// frees its old storage, which would otherwise keep a copy.
#pragma once

#include <cstddef>
#include <memory>

#include <twofish/SecureZero.h>

namespace Twofish::Platform {

/// std::allocator, except that memory is wiped with SecureZero before it is freed.
template <class T>
struct TWipingAllocator {
  /// The type allocated.
  using value_type = T;

  /// A stateless allocator.
  TWipingAllocator() = default;
  /// Allocators of any type are alike.
  template <class U>
  TWipingAllocator(const TWipingAllocator<U>&) noexcept {}

  /// Room for N objects, from std::allocator.
  T* allocate(std::size_t N) { return std::allocator<T>{}.allocate(N); }
  /// Wipes the N objects' bytes at P, then frees them.
  void deallocate(T* P, std::size_t N) noexcept {
    SecureZero(P, N * sizeof(T));
    std::allocator<T>{}.deallocate(P, N);
  }

  /// Any two can free what the other allocated.
  template <class U>
  bool operator==(const TWipingAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace Twofish::Platform
