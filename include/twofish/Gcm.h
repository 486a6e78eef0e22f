/// @file
/// TGcm: Galois/counter mode over the cipher's raw key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <twofish/Export.h>
#include <twofish/HashKey.h>
#include <twofish/ModeKey.h>
#include <twofish/Wiped.h>

namespace Twofish {

namespace Modes {
struct TKernelSet;
struct TModeAccess;
}  // namespace Modes

/// Authenticated encryption with associated data and 16-byte tags.
///
/// Seal writes the ciphertext, then the tag. Open takes the same layout and
/// returns false when the tag does not match, and then Out holds only zero
/// bytes: no unverified plaintext ever reaches the caller. A nonce is at
/// least one byte; 12 bytes is the standard length, any other is hashed to
/// make the first counter block, of whose 16 bytes only the last four count
/// up (mod 2^32). Never seal two messages with one nonce under one key.
/// Movable, not copyable; Seal and Open may run on one object from many
/// threads at once.
class TWOFISH_API TGcm {
 public:
  /// The length of a tag.
  static constexpr std::size_t TagSize = 16;
  /// The longest plaintext: 2^36 - 32 bytes.
  static constexpr std::uint64_t MaxPlain = (std::uint64_t{1} << 36) - 32;

  /// Key: 16, 24 or 32 bytes (else EKeyError). The hash key and its powers
  /// are made here.
  explicit TGcm(std::span<const std::uint8_t> Key);

  /// Encrypts Plain and authenticates it with Ad (which may be empty, as may
  /// Plain) into Out, Plain.size() + 16 bytes. An empty nonce, a longer
  /// plaintext than MaxPlain, an output of another size or one that overlaps
  /// Plain other than at its start throw EInputError before anything is read
  /// or written. Nonce and Ad may lie anywhere.
  void Seal(std::span<const std::uint8_t> Nonce, std::span<const std::uint8_t> Ad,
            std::span<const std::uint8_t> Plain, std::span<std::uint8_t> Out) const;

  /// Checks the tag at the end of Sealed against Nonce and Ad, and when it
  /// matches decrypts the rest into Out, Sealed.size() - 16 bytes, and
  /// returns true; else fills Out with zeros and returns false. Sealed
  /// shorter than 16 bytes throws EInputError, as do the refusals of Seal.
  [[nodiscard]] bool Open(std::span<const std::uint8_t> Nonce, std::span<const std::uint8_t> Ad,
                          std::span<const std::uint8_t> Sealed, std::span<std::uint8_t> Out) const;

  /// Takes Other's keys; Other keeps nothing of them and may only be
  /// destroyed or assigned to.
  TGcm(TGcm&& Other) noexcept = default;
  /// Takes Other's keys; those held before are wiped.
  TGcm& operator=(TGcm&& Other) noexcept = default;
  TGcm(const TGcm&) = delete;
  TGcm& operator=(const TGcm&) = delete;
  /// Wipes the key schedule and the hash key.
  ~TGcm() = default;

 private:
  // The operations on the kernels given (TModeAccess, for tests and the
  // self-test); the public ones take those in force.
  friend struct Modes::TModeAccess;
  void SealWith(const Modes::TKernelSet& Kernels, std::span<const std::uint8_t> Nonce,
                std::span<const std::uint8_t> Ad, std::span<const std::uint8_t> Plain,
                std::span<std::uint8_t> Out) const;
  bool OpenWith(const Modes::TKernelSet& Kernels, std::span<const std::uint8_t> Nonce,
                std::span<const std::uint8_t> Ad, std::span<const std::uint8_t> Sealed,
                std::span<std::uint8_t> Out) const;

  TModeKey FKey;
  TWiped<Core::HashKey> FHash;
};

}  // namespace Twofish
