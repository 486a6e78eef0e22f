// Chunks through worker threads: one thread reads the input a chunk at a
// time, the workers turn chunks into their output, many at once, and the
// caller's thread writes the results in the order of the input. A chunk is
// the last one when nothing follows it, so the reader looks one chunk ahead.
// The chunks in flight are a few per worker, in buffers made once, so memory
// does not grow with the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <twofish/Twofish.h>

#include "cli/io/Progress.h"

namespace Twofish::Cli::Seal {

// What is done to each chunk; Run is called from many threads at once.
class TChunkWork {
 public:
  virtual ~TChunkWork() = default;
  // Turns In, chunk Index, into Out and returns true with OutSize set; or
  // returns false with Fault set to the work's own code, and the run stops:
  // neither this chunk nor any after it is written.
  virtual bool Run(std::uint64_t Index, bool Last, std::span<const std::uint8_t> In, std::span<std::uint8_t> Out,
                   std::size_t& OutSize, std::uint64_t& Fault) const = 0;
};

struct TPipelineEnd {
  std::uint64_t Chunks = 0;    // written
  std::uint64_t BytesIn = 0;   // of the chunks written
  std::uint64_t BytesOut = 0;  // written
  bool Refused = false;        // chunk Chunks was refused, with Fault
  std::uint64_t Fault = 0;
};

// More threads than this would only hold more memory.
inline constexpr unsigned MaxThreads = 64;

// Reads Source to its end in chunks of InChunk bytes (the last one shorter
// or full; a single empty chunk for an empty input) and writes each chunk's
// output to Dest, in order, until a chunk is refused. Out buffers hold
// InChunk + 16 bytes. Threads is clamped to 1 .. MaxThreads. Progress counts
// the input bytes of the chunks written. Failures to read or write raise.
TPipelineEnd RunChunks(const TChunkWork& Work, std::size_t InChunk, TStream& Source, TStream& Dest,
                       unsigned Threads, TProgress& Progress);

// One per core, as the system counts them.
unsigned DefaultThreads() noexcept;

}  // namespace Twofish::Cli::Seal
