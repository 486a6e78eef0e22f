/// @file
/// TXts: XTS (IEEE 1619) over two raw keys, with ciphertext stealing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <twofish/Export.h>
#include <twofish/ModeKey.h>

namespace Twofish {

namespace Modes {
struct TKernelSet;
struct TModeAccess;
}  // namespace Modes

/// Encryption of data units (disk sectors) by XTS, the last partial block by
/// ciphertext stealing.
///
/// The key is two keys of equal length, the data key, then the tweak key. A
/// data unit is 16 bytes to 2^20 blocks; its tweak is 16 bytes, or a sector
/// number, the tweak of its 64-bit value in little-endian order, zero-extended.
/// An output is exactly its input's size and the very memory of the input or
/// apart from it; anything else, or a tweak of another length, throws
/// EInputError and writes nothing. Movable, not copyable; every operation
/// may run on one object from many threads at once.
class TWOFISH_API TXts {
 public:
  /// The length of a tweak.
  static constexpr std::size_t TweakSize = 16;
  /// The shortest data unit: one block.
  static constexpr std::size_t MinUnit = 16;
  /// The longest data unit: 2^20 blocks, 16 MiB.
  static constexpr std::size_t MaxUnit = std::size_t{16} << 20;

  /// Key: 32, 48 or 64 bytes, two halves that differ (else EKeyError).
  explicit TXts(std::span<const std::uint8_t> Key);

  /// Encrypts the data unit In into Out under Tweak, which may lie anywhere.
  void Encrypt(std::span<const std::uint8_t> Tweak, std::span<const std::uint8_t> In,
               std::span<std::uint8_t> Out) const;
  /// Decrypts the data unit In into Out under Tweak, which may lie anywhere.
  void Decrypt(std::span<const std::uint8_t> Tweak, std::span<const std::uint8_t> In,
               std::span<std::uint8_t> Out) const;
  /// Encrypt with the tweak of sector number Sector.
  void EncryptSector(std::uint64_t Sector, std::span<const std::uint8_t> In, std::span<std::uint8_t> Out) const;
  /// Decrypt with the tweak of sector number Sector.
  void DecryptSector(std::uint64_t Sector, std::span<const std::uint8_t> In, std::span<std::uint8_t> Out) const;

  /// Takes Other's keys; Other keeps nothing of them and may only be
  /// destroyed or assigned to.
  TXts(TXts&& Other) noexcept = default;
  /// Takes Other's keys; those held before are wiped.
  TXts& operator=(TXts&& Other) noexcept = default;
  TXts(const TXts&) = delete;
  TXts& operator=(const TXts&) = delete;
  /// Wipes both key schedules.
  ~TXts() = default;

 private:
  // The operations on the kernels given (TModeAccess, for tests and the
  // self-test); the public ones take those in force.
  friend struct Modes::TModeAccess;
  friend struct TXtsInspector;  // white-box tests
  void EncryptWith(const Modes::TKernelSet& Kernels, std::span<const std::uint8_t> Tweak,
                   std::span<const std::uint8_t> In, std::span<std::uint8_t> Out) const;
  void DecryptWith(const Modes::TKernelSet& Kernels, std::span<const std::uint8_t> Tweak,
                   std::span<const std::uint8_t> In, std::span<std::uint8_t> Out) const;
  void EncryptSectorWith(const Modes::TKernelSet& Kernels, std::uint64_t Sector, std::span<const std::uint8_t> In,
                         std::span<std::uint8_t> Out) const;
  void DecryptSectorWith(const Modes::TKernelSet& Kernels, std::uint64_t Sector, std::span<const std::uint8_t> In,
                         std::span<std::uint8_t> Out) const;

  template <bool Encrypting>
  void Run(const Modes::TKernelSet& Kernels, const std::uint8_t* Tweak, std::span<const std::uint8_t> In,
           std::span<std::uint8_t> Out) const;

  TModeKey FData;
  TModeKey FTweak;
};

}  // namespace Twofish
