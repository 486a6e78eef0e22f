/*
 * Serves reads from the caller's bytes, which must outlive the stream, and refuses writes.
 */
#include "cli/io/SpanStream.h"

#include <algorithm>
#include <cstring>

namespace Twofish::Cli {

void TSpanStream::SetPosition(std::int64_t Value) {
  // Keeps Left in Read from going negative.
  FPosition = std::clamp<std::int64_t>(Value, 0, Size());
}

std::int32_t TSpanStream::Read(void* Buffer, std::int32_t Count) {
  const std::int64_t Left = Size() - FPosition;
  // With 100 bytes, position 90 and Count 16, Left is 10 and 10 bytes are copied.
  const auto N = static_cast<std::int32_t>(std::clamp<std::int64_t>(Count, 0, Left));
  std::memcpy(Buffer, FData.data() + FPosition, static_cast<std::size_t>(N));
  FPosition += N;
  return N;
}

std::int32_t TSpanStream::Write(const void*, std::int32_t) {
  throw EInOutError("write to a read-only stream");
}

}  // namespace Twofish::Cli
