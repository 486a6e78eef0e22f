// TOcb: OCB authenticated encryption (RFC 7253) with Twofish and a 128-bit tag.
//
// Seal writes the ciphertext, then the 16-byte tag; Open takes that layout
// and returns false, with only zero bytes in Out, when the tag does not
// match. The nonce is 1 to 15 bytes and must never repeat under one key. An
// output is the very memory of its data input or apart from it; any other
// overlap, an output of another size, or a nonce of another length throws
// EInputError and writes nothing. Seal and Open are const and may run on one
// object from many threads at once.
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

class TWOFISH_API TOcb {
 public:
  static constexpr std::size_t TagSize = 16;

  // A key of 16, 24 or 32 bytes; any other length throws EKeyError.
  explicit TOcb(std::span<const std::uint8_t> Key);
  // Moving wipes the source, which may then only be destroyed or assigned to.
  TOcb(TOcb&&) noexcept = default;
  TOcb& operator=(TOcb&&) noexcept = default;

  // Out: Plain.size() + 16 bytes.
  void Seal(std::span<const std::uint8_t> Nonce, std::span<const std::uint8_t> Ad,
            std::span<const std::uint8_t> Plain, std::span<std::uint8_t> Out) const;
  // Out: Sealed.size() - 16 bytes; Sealed shorter than 16 bytes throws EInputError.
  [[nodiscard]] bool Open(std::span<const std::uint8_t> Nonce, std::span<const std::uint8_t> Ad,
                          std::span<const std::uint8_t> Sealed, std::span<std::uint8_t> Out) const;

 private:
  // The operations on the kernels given (TModeAccess, for tests and the
  // self-test); the public ones take those in force.
  friend struct Modes::TModeAccess;
  friend struct TOcbInspector;  // white-box tests
  void SealWith(const Modes::TKernelSet& Kernels, std::span<const std::uint8_t> Nonce,
                std::span<const std::uint8_t> Ad, std::span<const std::uint8_t> Plain,
                std::span<std::uint8_t> Out) const;
  bool OpenWith(const Modes::TKernelSet& Kernels, std::span<const std::uint8_t> Nonce,
                std::span<const std::uint8_t> Ad, std::span<const std::uint8_t> Sealed,
                std::span<std::uint8_t> Out) const;

  // Open short of its verdict: the plaintext into Out, the tag it should
  // have into Tag (16 bytes). Arguments as Open checks them.
  void Unseal(const Modes::TKernelSet& Kernels, std::span<const std::uint8_t> Nonce,
              std::span<const std::uint8_t> Ad, std::span<const std::uint8_t> Cipher, std::span<std::uint8_t> Out,
              std::uint8_t* Tag) const;

  // L_*, L_$ and L_0 to L_63 of RFC 7253: the encrypted zero block and its
  // doublings, from which every offset is a sum.
  struct Doublings {
    std::uint8_t Star[16];
    std::uint8_t Dollar[16];
    std::uint8_t L[64][16];
  };

  TModeKey FKey;
  TWiped<Doublings> FDoublings;
};

}  // namespace Twofish
