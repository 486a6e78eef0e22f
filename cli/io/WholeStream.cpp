#include "cli/io/WholeStream.h"

#include <algorithm>

namespace Twofish::Cli {

void WriteAll(TStream& Dest, std::string_view Data) {
  constexpr std::size_t Chunk = 1 << 20;
  for (std::size_t Done = 0; Done < Data.size();) {
    const auto N = static_cast<std::int32_t>(std::min(Chunk, Data.size() - Done));
    Dest.Write(Data.data() + Done, N);
    Done += static_cast<std::size_t>(N);
  }
}

}  // namespace Twofish::Cli
