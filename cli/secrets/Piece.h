// One piece of data as the pipe path holds it: plaintext on one side or the
// other, so it is wiped however the run ends.
#pragma once

#include <array>
#include <cstdint>

#include <twofish/Twofish.h>

#include <twofish/SecureZero.h>

namespace Twofish::Cli {

struct TPiece {
  std::array<std::uint8_t, TTwofish::PieceSize> Bytes{};

  TPiece() = default;
  ~TPiece() { SecureZero(Bytes.data(), Bytes.size()); }
  TPiece(const TPiece&) = delete;
  TPiece& operator=(const TPiece&) = delete;
};

}  // namespace Twofish::Cli
