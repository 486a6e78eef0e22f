/// @file
/// TOcb: OCB (RFC 7253) over the cipher's raw key, with 128-bit tags.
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

/// Authenticated encryption with associated data: OCB with 16-byte tags.
///
/// Seal writes the ciphertext, then the tag. Open takes the same layout and
/// returns false when the tag does not match, and then Out holds only zero
/// bytes: no unverified plaintext ever reaches the caller. The nonce is 1 to
/// 15 bytes; never seal two messages with one nonce under one key. An output
/// is the very memory of its data input or apart from it; any other overlap,
/// an output of another size or a nonce of another length throws EInputError
/// and writes nothing. Movable, not copyable; Seal and Open may run on one
/// object from many threads at once.
class TWOFISH_API TOcb {
 public:
  /// The length of a tag.
  static constexpr std::size_t TagSize = 16;

  /// Key: 16, 24 or 32 bytes (else EKeyError). The offsets' L values are
  /// made here.
  explicit TOcb(std::span<const std::uint8_t> Key);

  /// Encrypts Plain and authenticates it with Ad (which may be empty, as may
  /// Plain) into Out, Plain.size() + 16 bytes. Nonce and Ad may lie anywhere,
  /// Out included.
  void Seal(std::span<const std::uint8_t> Nonce, std::span<const std::uint8_t> Ad,
            std::span<const std::uint8_t> Plain, std::span<std::uint8_t> Out) const;

  /// Checks the tag at the end of Sealed against Nonce and Ad, and when it
  /// matches decrypts the rest into Out, Sealed.size() - 16 bytes, and
  /// returns true; else fills Out with zeros and returns false. Sealed
  /// shorter than 16 bytes throws EInputError, as do the refusals of Seal;
  /// in place, Out is the ciphertext's bytes, and apart it may not overlap
  /// the tag either.
  [[nodiscard]] bool Open(std::span<const std::uint8_t> Nonce, std::span<const std::uint8_t> Ad,
                          std::span<const std::uint8_t> Sealed, std::span<std::uint8_t> Out) const;

  /// Takes Other's keys; Other keeps nothing of them and may only be
  /// destroyed or assigned to.
  TOcb(TOcb&& Other) noexcept = default;
  /// Takes Other's keys; those held before are wiped.
  TOcb& operator=(TOcb&& Other) noexcept = default;
  TOcb(const TOcb&) = delete;
  TOcb& operator=(const TOcb&) = delete;
  /// Wipes the key schedule and the L values.
  ~TOcb() = default;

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
