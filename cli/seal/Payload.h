// The payload: the plaintext in chunks of 65,536 bytes, chunk i sealed with
// TGcm under the payload key and the nonce of (i, last), with no associated
// data, as its ciphertext and then its tag.
#pragma once

#include <cstdint>
#include <string>

#include <twofish/Twofish.h>

#include "cli/io/Progress.h"
#include "cli/seal/Wiped.h"

namespace Twofish::Cli::Seal {

// How a chunk that did not open was read, as open explains it.
enum class TChunkFault : std::uint8_t {
  None,
  Damaged,      // opens under no nearby index and neither flag
  DamagedLast,  // the same, for the chunk that ends the file
  OutOfPlace,   // it is another chunk of the file (Other says which)
  NotLast,      // it opens as the last chunk, yet bytes follow it
  CutAfter,     // it ends the file but opens only as a chunk before the last
  CutShort,     // fewer bytes than a tag: the file ends inside a chunk
  Missing,      // no chunk at all after the header
  EmptyLast,    // an empty last chunk after others, which seal never writes
};

struct TOpenEnd {
  TChunkFault Fault = TChunkFault::None;
  std::uint64_t Chunk = 0;      // the first chunk that did not open
  std::uint64_t Other = 0;      // for OutOfPlace, the chunk it is
  std::uint64_t GoodBytes = 0;  // plaintext written before it
  std::uint64_t Chunks = 0;     // chunks written
};

// Source's bytes to Dest as the payload; the chunks run on Threads threads
// and the bytes do not depend on how many. Returns the plaintext's length.
std::uint64_t SealPayload(const TKey& PayloadKey, TStream& Source, TStream& Dest, unsigned Threads,
                          TProgress& Progress);

// The payload's plaintext to Dest, chunk by chunk in order, up to the first
// chunk that does not open; nothing from that chunk on is written.
TOpenEnd OpenPayload(const TKey& PayloadKey, TStream& Source, TStream& Dest, unsigned Threads,
                     TProgress& Progress);

// One line on what Fault means, for a message.
std::string DescribeFault(const TOpenEnd& End);

}  // namespace Twofish::Cli::Seal
