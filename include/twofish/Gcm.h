// TGcm: Galois/counter mode, authenticated encryption with associated data
// and 16-byte tags.
//
// Seal writes the ciphertext, then the tag. Open takes the same layout and
// returns false when the tag does not match, and then Out holds only zero
// bytes: no unverified plaintext ever reaches the caller. A nonce is at least
// one byte; 12 bytes is the standard length, any other is hashed to make the
// first counter block, of whose 16 bytes only the last four count up (mod
// 2^32). Plaintext up to 2^36 - 32 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "Export.h"
#include "HashKey.h"
#include "ModeKey.h"
#include "Wiped.h"

namespace Twofish {

namespace Modes {
struct TKernelSet;
struct TModeAccess;
}  // namespace Modes

class TWOFISH_API TGcm {
 public:
  static constexpr std::size_t TagSize = 16;
  static constexpr std::uint64_t MaxPlain = (std::uint64_t{1} << 36) - 32;

  // Key: 16, 24 or 32 bytes (else EKeyError).
  explicit TGcm(std::span<const std::uint8_t> Key);

  // Out.size() == Plain.size() + 16. An empty nonce, a longer plaintext, an
  // output of another size or one that overlaps Plain other than at its
  // start throw EInputError before anything is read or written.
  void Seal(std::span<const std::uint8_t> Nonce, std::span<const std::uint8_t> Ad, std::span<const std::uint8_t> Plain,
            std::span<std::uint8_t> Out) const;

  // Out.size() == Sealed.size() - 16; Sealed shorter than 16 bytes throws
  // EInputError, as do the refusals of Seal.
  [[nodiscard]] bool Open(std::span<const std::uint8_t> Nonce, std::span<const std::uint8_t> Ad,
                          std::span<const std::uint8_t> Sealed, std::span<std::uint8_t> Out) const;

  // Movable, not copyable; const operations may run on one object from many
  // threads at once.
  TGcm(TGcm&&) noexcept = default;
  TGcm& operator=(TGcm&&) noexcept = default;
  TGcm(const TGcm&) = delete;
  TGcm& operator=(const TGcm&) = delete;
  ~TGcm() = default;

 private:
  // The operations on the kernels given (TModeAccess, for tests and the
  // self-test); the public ones take those in force.
  friend struct Modes::TModeAccess;
  void SealWith(const Modes::TKernelSet& Kernels, std::span<const std::uint8_t> Nonce, std::span<const std::uint8_t> Ad,
                std::span<const std::uint8_t> Plain, std::span<std::uint8_t> Out) const;
  bool OpenWith(const Modes::TKernelSet& Kernels, std::span<const std::uint8_t> Nonce, std::span<const std::uint8_t> Ad,
                std::span<const std::uint8_t> Sealed, std::span<std::uint8_t> Out) const;

  TModeKey FKey;
  TWiped<Core::HashKey> FHash;
};

}  // namespace Twofish
