// A value that holds secrets, wiped when it is destroyed and when it is
// moved from: the mode objects keep their key schedules and everything made
// from them (hash keys, subkeys, offsets, keystream) in these, so that no
// key-derived byte outlives the object that owned it. Movable, not copyable.
#pragma once

#include <type_traits>

#include "SecureZero.h"

namespace Twofish {

template <class T>
class TWiped {
  static_assert(std::is_trivially_copyable_v<T>, "a wiped value is copied and cleared byte for byte");

 public:
  TWiped() = default;
  ~TWiped() { Wipe(); }

  // The moved-to value carries on with the bytes; the source keeps zeros.
  TWiped(TWiped&& Other) noexcept : FValue(Other.FValue) { Other.Wipe(); }
  TWiped& operator=(TWiped&& Other) noexcept {
    if (this != &Other) {
      FValue = Other.FValue;
      Other.Wipe();
    }
    return *this;
  }
  TWiped(const TWiped&) = delete;
  TWiped& operator=(const TWiped&) = delete;

  T& operator*() noexcept { return FValue; }
  const T& operator*() const noexcept { return FValue; }
  T* operator->() noexcept { return &FValue; }
  const T* operator->() const noexcept { return &FValue; }

  void Wipe() noexcept { SecureZero(&FValue, sizeof FValue); }

 private:
  T FValue{};
};

}  // namespace Twofish
