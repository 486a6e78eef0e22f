// TCmac: the cipher-based MAC with 16-byte tags. Unlike the component's
// CBC-MAC it is safe over messages of any length.
#pragma once

#include <array>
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

class TWOFISH_API TCmac {
 public:
  static constexpr std::size_t TagSize = 16;

  // Key: 16, 24 or 32 bytes (else EKeyError).
  explicit TCmac(std::span<const std::uint8_t> Key);

  // Any number of calls, any lengths.
  void Update(std::span<const std::uint8_t> Data);

  // The tag of everything given since the last Final or Verify; the object is
  // then ready for a new message.
  std::array<std::uint8_t, TagSize> Final();

  // Final, compared with Tag in a time that does not depend on the bytes;
  // false for a Tag that is not 16 bytes. Ready for a new message either way.
  [[nodiscard]] bool Verify(std::span<const std::uint8_t> Tag);

  // Movable, not copyable; the moved-to object carries on with the message.
  TCmac(TCmac&&) noexcept = default;
  TCmac& operator=(TCmac&&) noexcept = default;
  TCmac(const TCmac&) = delete;
  TCmac& operator=(const TCmac&) = delete;
  ~TCmac() = default;

 private:
  // The operations on the kernels given (TModeAccess, for tests and the
  // self-test); the public ones take those in force.
  friend struct Modes::TModeAccess;
  void UpdateWith(const Modes::TKernelSet& Kernels, std::span<const std::uint8_t> Data);
  std::array<std::uint8_t, TagSize> FinalWith(const Modes::TKernelSet& Kernels);

  struct TState {
    std::uint8_t K1[16], K2[16];  // the subkeys for a whole and a padded last block
    std::uint8_t Chain[16];
    std::uint8_t Last[16];  // the message's last bytes, held until more come or Final
    std::uint8_t Held;
  };

  TModeKey FKey;
  TWiped<TState> FState;
};

}  // namespace Twofish
