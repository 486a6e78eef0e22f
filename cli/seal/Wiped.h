// A fixed number of secret bytes, wiped when they go.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include <twofish/SecureZero.h>

namespace Twofish::Cli::Seal {

template <std::size_t N>
struct TWiped {
  std::array<std::uint8_t, N> Bytes{};

  TWiped() = default;
  ~TWiped() { SecureZero(Bytes.data(), Bytes.size()); }
  TWiped(const TWiped&) = delete;
  TWiped& operator=(const TWiped&) = delete;

  std::span<const std::uint8_t, N> View() const noexcept { return Bytes; }
};

using TKey = TWiped<32>;

}  // namespace Twofish::Cli::Seal
