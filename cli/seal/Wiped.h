// Secret bytes of a fixed count, wiped when they go.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <twofish/Wiped.h>

namespace Twofish::Cli::Seal {

template <std::size_t N>
using TSecretBytes = TWiped<std::array<std::uint8_t, N>>;

using TKey = TSecretBytes<32>;

}  // namespace Twofish::Cli::Seal
