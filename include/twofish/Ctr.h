// TCtr: counter mode. The keystream is the encryption of the counter block,
// then of the block plus one, and so on, the whole 16 bytes counting up as
// one 128-bit big-endian number that wraps at 2^128. Apply encrypts and
// decrypts alike; calls continue the keystream, also mid-block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "Export.h"
#include "ModeKey.h"
#include "Wiped.h"

namespace Twofish {

namespace Modes {
struct TKernelSet;
struct TModeAccess;
}  // namespace Modes

class TWOFISH_API TCtr {
 public:
  static constexpr std::size_t CounterSize = 16;

  // Key: 16, 24 or 32 bytes (else EKeyError); Counter: 16 bytes (else
  // EInputError).
  TCtr(std::span<const std::uint8_t> Key, std::span<const std::uint8_t> Counter);

  // Out.size() == In.size(); Out is In itself or apart from it (else
  // EInputError, and nothing changes).
  void Apply(std::span<const std::uint8_t> In, std::span<std::uint8_t> Out);

  // The next Apply starts at keystream byte Offset, byte 0 being the first
  // byte of the encrypted counter block.
  void Seek(std::uint64_t Offset);

  // Movable, not copyable; the moved-to object carries on where the source
  // was, and the source keeps nothing of the key.
  TCtr(TCtr&&) noexcept = default;
  TCtr& operator=(TCtr&&) noexcept = default;
  TCtr(const TCtr&) = delete;
  TCtr& operator=(const TCtr&) = delete;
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
