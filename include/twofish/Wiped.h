/// @file
/// A value that holds secrets, wiped when it is destroyed and when it is
/// moved from: the mode objects keep their key schedules and everything made
/// from them (hash keys, subkeys, positions, keystream) in these, so that no
/// key-derived byte outlives the object that owned it.
#pragma once

#include <type_traits>

#include <twofish/SecureZero.h>

namespace Twofish {

/// A T that leaves only zeros behind it; movable, not copyable. T is copied
/// and cleared byte for byte, so it must be trivially copyable.
template <class T>
class TWiped {
  static_assert(std::is_trivially_copyable_v<T>, "a wiped value is copied and cleared byte for byte");

 public:
  /// A value-initialised T.
  TWiped() = default;
  /// Wipes the value.
  ~TWiped() { Wipe(); }

  /// Takes Other's bytes and leaves zeros in Other.
  TWiped(TWiped&& Other) noexcept : FValue(Other.FValue) { Other.Wipe(); }
  /// Takes Other's bytes and leaves zeros in Other; the bytes held before are
  /// overwritten.
  TWiped& operator=(TWiped&& Other) noexcept {
    if (this != &Other) {
      FValue = Other.FValue;
      Other.Wipe();
    }
    return *this;
  }
  TWiped(const TWiped&) = delete;
  TWiped& operator=(const TWiped&) = delete;

  /// The value.
  T& operator*() noexcept { return FValue; }
  /// The value, read only.
  const T& operator*() const noexcept { return FValue; }
  /// The value's members.
  T* operator->() noexcept { return &FValue; }
  /// The value's members, read only.
  const T* operator->() const noexcept { return &FValue; }

  /// Overwrites the value with zeros, in a way the optimiser cannot drop.
  void Wipe() noexcept { SecureZero(&FValue, sizeof FValue); }

 private:
  T FValue{};
};

}  // namespace Twofish
