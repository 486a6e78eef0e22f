// Key bytes in a fixed buffer that is wiped when it goes out of scope, so no
// copy of the key is left behind in freed memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Twofish::Cli {

class TSecret {
 public:
  // Room for the longest key string (156 bytes) written as hex, and more.
  static constexpr std::size_t Capacity = 1024;

  TSecret() = default;
  ~TSecret();
  TSecret(const TSecret&) = delete;
  TSecret& operator=(const TSecret&) = delete;

  std::span<const std::uint8_t> Bytes() const noexcept { return {FData.data(), FSize}; }
  std::span<std::uint8_t> Room() noexcept { return FData; }
  std::size_t Size() const noexcept { return FSize; }
  void SetSize(std::size_t Size) noexcept { FSize = Size; }
  // False when full.
  bool Append(std::uint8_t Byte) noexcept;
  void Wipe() noexcept;

 private:
  std::array<std::uint8_t, Capacity> FData{};
  std::size_t FSize = 0;
};

}  // namespace Twofish::Cli
