/*
 * Counts what a read returned, not what was asked for.
 */
#include "cli/io/CountingStream.h"

namespace Twofish::Cli {

std::int32_t TCountingStream::Read(void* Buffer, std::int32_t Count) {
  const std::int32_t N = FInner.Read(Buffer, Count);
  FTotal += N;
  FProgress.Advance(N);
  return N;
}

}  // namespace Twofish::Cli
