/*
 * Sizes a ciphertext's last piece and checks the pad that ends its plaintext.
 */
#include "cli/commands/PadCheck.h"

#include <twofish/Twofish.h>

namespace Twofish::Cli {

std::int32_t FinalPieceSize(std::int64_t Total) {
  if (Total <= 0) return 0;
  // Total - 1 keeps an exact multiple whole: 8192 gives 4096, not 0, while 8200 gives 8.
  return static_cast<std::int32_t>(Total - TTwofish::PieceSize * ((Total - 1) / TTwofish::PieceSize));
}

bool PadIntact(std::span<const std::uint8_t> Buffer, std::int32_t Count) {
  if (Count <= 0 || static_cast<std::size_t>(Count) > Buffer.size()) return false;
  const std::uint8_t P = Buffer[static_cast<std::size_t>(Count) - 1];
  if (P < 1 || P > 16 || P > Count) return false;
  std::uint8_t Difference = 0;
  // Differences are gathered without an early exit, so a mismatch's place does not change the
  // loop's length.
  for (std::int32_t i = Count - P; i < Count; ++i) Difference |= static_cast<std::uint8_t>(Buffer[static_cast<std::size_t>(i)] ^ P);
  return Difference == 0;
}

}  // namespace Twofish::Cli
