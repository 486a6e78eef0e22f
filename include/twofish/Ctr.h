/// @file
/// TCtr: counter mode over the cipher's raw key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <twofish/Export.h>
#include <twofish/ModeKey.h>
#include <twofish/Wiped.h>

namespace Twofish {

namespace Modes {
struct TKernelSet;
struct TModeAccess;
}  // namespace Modes

/// Counter mode. The keystream is the encryption of the counter block, then
/// of the block plus one, and so on, the whole 16 bytes counting up as one
/// 128-bit big-endian number that wraps at 2^128. Apply encrypts and
/// decrypts alike; calls continue the keystream, also mid-block. Movable, not
/// copyable; an object belongs to one thread at a time, since it carries a
/// position.
class TWOFISH_API TCtr {
 public:
  /// The length of a counter block.
  static constexpr std::size_t CounterSize = 16;

  /// Key: 16, 24 or 32 bytes (else EKeyError); Counter: the first counter
  /// block, 16 bytes (else EInputError).
  TCtr(std::span<const std::uint8_t> Key, std::span<const std::uint8_t> Counter);

  /// Out = In ^ the next In.size() keystream bytes. Out has In's size and is
  /// In itself or apart from it; else EInputError, and nothing changes.
  void Apply(std::span<const std::uint8_t> In, std::span<std::uint8_t> Out);

  /// The next Apply starts at keystream byte Offset, byte 0 being the first
  /// byte of the encrypted counter block.
  void Seek(std::uint64_t Offset);

  /// Carries on where Other was; Other keeps nothing of the key and may only
  /// be destroyed or assigned to.
  TCtr(TCtr&& Other) noexcept = default;
  /// Carries on where Other was; the state held before is wiped.
  TCtr& operator=(TCtr&& Other) noexcept = default;
  TCtr(const TCtr&) = delete;
  TCtr& operator=(const TCtr&) = delete;
  /// Wipes the key schedule and the position.
  ~TCtr() = default;

 private:
  // The operations on the kernels given (TModeAccess, for tests and the
  // self-test); the public ones take those in force.
  friend struct Modes::TModeAccess;
  void ApplyWith(const Modes::TKernelSet& Kernels, std::span<const std::uint8_t> In, std::span<std::uint8_t> Out);

  struct TPosition {
    std::uint64_t High, Low;  // the first counter block as a number
    std::uint64_t Offset;     // keystream bytes used
    std::uint8_t Stream[16];  // the keystream block Offset lies in, when Held
    bool Held;
  };

  TModeKey FKey;
  TWiped<TPosition> FAt;
};

}  // namespace Twofish
