/*
 * Keeps a copy of the newest write and sends the one before it on first. Destruction wipes the
 * buffer without writing it, so a piece never released is dropped.
 */
#include "cli/io/HeldStream.h"

#include <cstring>
#include <stdexcept>

#include <twofish/SecureZero.h>

namespace Twofish::Cli {

THeldStream::~THeldStream() { SecureZero(FHeld.data(), FHeld.size()); }

std::int32_t THeldStream::Write(const void* Buffer, std::int32_t Count) {
  if (Count < 0 || Count > Capacity) throw std::length_error("write larger than a piece");
  // Must precede the copy, which overwrites the held piece.
  Release();
  std::memcpy(FHeld.data(), Buffer, static_cast<std::size_t>(Count));
  FCount = Count;
  FHolding = true;
  return Count;
}

void THeldStream::Release() {
  if (!FHolding) return;
  // Cleared first, so a write that throws is not repeated by a later Release.
  FHolding = false;
  if (FCount > 0 && FInner.Write(FHeld.data(), FCount) != FCount) throw EInOutError("short write");
  FCount = 0;
}

}  // namespace Twofish::Cli
