#include "cli/io/WholeStream.h"

#include <algorithm>

#include "cli/secrets/Wipes.h"

namespace Twofish::Cli {

// The string grows by moving into a larger one and wiping the old, so no
// copy of the data is left behind in freed memory; nor when a read fails
// part way.
std::string ReadAll(TStream& Source) {
  constexpr std::int32_t Chunk = 1 << 16;
  std::string Data;
  try {
    Data.reserve(Chunk);
    for (;;) {
      if (Data.capacity() - Data.size() < static_cast<std::size_t>(Chunk)) {
        std::string Larger;
        Larger.reserve(2 * Data.capacity() + Chunk);
        Larger.assign(Data);
        Wipe(Data);
        Data.swap(Larger);
      }
      const std::size_t Have = Data.size();
      Data.resize(Have + Chunk);
      const std::int32_t N = Source.Read(Data.data() + Have, Chunk);
      Data.resize(Have + static_cast<std::size_t>(N));
      if (N < Chunk) return Data;
    }
  } catch (...) {
    Wipe(Data);
    throw;
  }
}

void WriteAll(TStream& Dest, std::string_view Data) {
  constexpr std::size_t Chunk = 1 << 20;
  for (std::size_t Done = 0; Done < Data.size();) {
    const auto N = static_cast<std::int32_t>(std::min(Chunk, Data.size() - Done));
    Dest.Write(Data.data() + Done, N);
    Done += static_cast<std::size_t>(N);
  }
}

}  // namespace Twofish::Cli
