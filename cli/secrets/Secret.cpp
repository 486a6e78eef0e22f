/*
 * Holds key bytes up to a fixed capacity and zeroes them on destruction.
 */
#include "cli/secrets/Secret.h"

#include <twofish/Twofish.h>

#include <twofish/SecureZero.h>

namespace Twofish::Cli {

TSecret::~TSecret() { Wipe(); }

bool TSecret::Append(std::uint8_t Byte) noexcept {
  if (FSize == Capacity) return false;
  FData[FSize++] = Byte;
  return true;
}

void TSecret::Wipe() noexcept {
  // Covers the whole array, since Room() exposes bytes beyond FSize.
  SecureZero(FData.data(), FData.size());
  FSize = 0;
}

}  // namespace Twofish::Cli
