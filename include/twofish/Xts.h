// TXts: XTS (IEEE 1619) with Twofish, the last partial block by ciphertext
// stealing.
//
// The key is two keys of equal length, the data key, then the tweak key: 32,
// 48 or 64 bytes; another length, or two equal halves, throws EKeyError. A
// data unit is 16 bytes to 2^20 blocks; its tweak is 16 bytes, or a sector
// number, the tweak of its 64-bit value in little-endian order, zero-extended.
// An output is exactly its input's size and the very memory of the input or
// apart from it; anything else throws EInputError and writes nothing. Every
// operation is const and may run on one object from many threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "Export.h"
#include "ModeKey.h"

namespace Twofish {

namespace Modes {
struct TKernelSet;
struct TModeAccess;
}  // namespace Modes

class TWOFISH_API TXts {
 public:
  static constexpr std::size_t TweakSize = 16;
  static constexpr std::size_t MinUnit = 16;
  static constexpr std::size_t MaxUnit = std::size_t{16} << 20;

  explicit TXts(std::span<const std::uint8_t> Key);
  // Moving wipes the source, which may then only be destroyed or assigned to.
  TXts(TXts&&) noexcept = default;
  TXts& operator=(TXts&&) noexcept = default;

  void Encrypt(std::span<const std::uint8_t> Tweak, std::span<const std::uint8_t> In,
               std::span<std::uint8_t> Out) const;
  void Decrypt(std::span<const std::uint8_t> Tweak, std::span<const std::uint8_t> In,
               std::span<std::uint8_t> Out) const;
  void EncryptSector(std::uint64_t Sector, std::span<const std::uint8_t> In, std::span<std::uint8_t> Out) const;
  void DecryptSector(std::uint64_t Sector, std::span<const std::uint8_t> In, std::span<std::uint8_t> Out) const;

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
