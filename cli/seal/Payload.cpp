/*
 * Seals and opens the payload by giving RunChunks the work for one chunk, which it runs on several
 * threads while writing results in input order. Sealing refuses nothing; opening stops at the
 * first chunk that fails, and the worker that met it finds out why. That verdict travels back
 * through the pipeline packed in one number, which OpenPayload unpacks into a TOpenEnd for
 * DescribeFault to put into words.
 */
#include "cli/seal/Payload.h"

#include <twofish/Gcm.h>

#include "cli/seal/Format.h"
#include "cli/seal/Pipeline.h"

namespace Twofish::Cli::Seal {

namespace {

class TSealChunk : public TChunkWork {
 public:
  explicit TSealChunk(const TKey& Key) : FGcm(*Key) {}

  bool Run(std::uint64_t Index, bool Last, std::span<const std::uint8_t> In, std::span<std::uint8_t> Out,
           std::size_t& OutSize, std::uint64_t&) const override {
    OutSize = In.size() + TagSize;
    // The nonce carries the index and the last flag, so a chunk that is moved, or a file cut at a
    // chunk boundary, no longer opens.
    FGcm.Seal(ChunkNonce(Index, Last), {}, In, Out.first(OutSize));
    return true;
  }

 private:
  TGcm FGcm;
};

// The pipeline carries a refusal as one number: the kind, then the index a
// chunk out of place holds.
std::uint64_t EncodeFault(TChunkFault Fault, std::uint64_t Other) {
  // The kind takes the low 8 bits: OutOfPlace (3) with index 5 gives 3 | 5 << 8 = 1283.
  return static_cast<std::uint64_t>(Fault) | Other << 8;
}

// How far either way a chunk that does not open is tried as another index:
// enough for neighbours swapped or a few chunks moved.
constexpr std::uint64_t Reach = 8;

class TOpenChunk : public TChunkWork {
 public:
  explicit TOpenChunk(const TKey& Key) : FGcm(*Key) {}

  bool Run(std::uint64_t Index, bool Last, std::span<const std::uint8_t> In, std::span<std::uint8_t> Out,
           std::size_t& OutSize, std::uint64_t& Fault) const override {
    std::uint64_t Other = 0;
    const TChunkFault Found = Open(Index, Last, In, Out, OutSize, Other);
    Fault = EncodeFault(Found, Other);
    return Found == TChunkFault::None;
  }

 private:
  bool Opens(std::uint64_t Index, bool Last, std::span<const std::uint8_t> In, std::span<std::uint8_t> Out) const {
    return FGcm.Open(ChunkNonce(Index, Last), {}, In, Out.first(In.size() - TagSize));
  }

  // Out doubles as scratch space for the retries. One that succeeds leaves plaintext there, but
  // the fault still makes Run return false, so the pipeline never counts or writes it.
  TChunkFault Open(std::uint64_t Index, bool Last, std::span<const std::uint8_t> In, std::span<std::uint8_t> Out,
                   std::size_t& OutSize, std::uint64_t& OtherIndex) const {
    if (In.empty()) return TChunkFault::Missing;
    // Must come before the subtraction below, which would wrap around for a chunk shorter than a
    // tag.
    if (In.size() < TagSize) return TChunkFault::CutShort;
    // A bare tag is valid only as chunk 0, which is how an empty input is sealed.
    if (In.size() == TagSize && Last && Index > 0) return TChunkFault::EmptyLast;
    OutSize = In.size() - TagSize;
    if (Opens(Index, Last, In, Out)) return TChunkFault::None;
    // Only what failed is looked at again, to say what happened to it.
    if (Opens(Index, !Last, In, Out)) return Last ? TChunkFault::CutAfter : TChunkFault::NotLast;
    // The lower bound stops at 0 because the index is unsigned: chunk 3 tries 0 to 11, chunk 20
    // tries 12 to 28. Both flags are tried, so a refusal costs at most 32 more attempts here.
    for (std::uint64_t Other = Index > Reach ? Index - Reach : 0; Other <= Index + Reach; ++Other)
      if (Other != Index && (Opens(Other, false, In, Out) || Opens(Other, true, In, Out))) {
        OtherIndex = Other;
        return TChunkFault::OutOfPlace;
      }
    return Last ? TChunkFault::DamagedLast : TChunkFault::Damaged;
  }

  TGcm FGcm;
};

}  // namespace

std::uint64_t SealPayload(const TKey& PayloadKey, TStream& Source, TStream& Dest, unsigned Threads,
                          TProgress& Progress) {
  const TSealChunk Work(PayloadKey);
  return RunChunks(Work, ChunkSize, Source, Dest, Threads, Progress).BytesIn;
}

TOpenEnd OpenPayload(const TKey& PayloadKey, TStream& Source, TStream& Dest, unsigned Threads,
                     TProgress& Progress) {
  const TOpenChunk Work(PayloadKey);
  const TPipelineEnd Run = RunChunks(Work, SealedChunkSize, Source, Dest, Threads, Progress);
  TOpenEnd End;
  End.Chunks = Run.Chunks;
  End.GoodBytes = Run.BytesOut;
  if (Run.Refused) {
    // Undoes EncodeFault: 1283 & 0xFF is 3, OutOfPlace, and 1283 >> 8 is chunk 5.
    End.Fault = static_cast<TChunkFault>(Run.Fault & 0xFF);
    // Indices start at 0, so the count of chunks written before the refusal is also the refused
    // chunk's index.
    End.Chunk = Run.Chunks;
    End.Other = Run.Fault >> 8;
  }
  return End;
}

std::string DescribeFault(const TOpenEnd& End) {
  const std::string Chunk = "chunk " + std::to_string(End.Chunk);
  switch (End.Fault) {
    case TChunkFault::None:
      return {};
    case TChunkFault::Damaged:
      return Chunk + " is damaged: it does not match its tag";
    case TChunkFault::DamagedLast:
      return Chunk + ", the last, is damaged, cut short or added to: it does not match its tag";
    case TChunkFault::OutOfPlace:
      return Chunk + " is out of place: it is chunk " + std::to_string(End.Other) + " of the file";
    case TChunkFault::NotLast:
      return "bytes were appended: " + Chunk + " is the last chunk, yet more follows it";
    case TChunkFault::CutAfter:
      return "the file is cut short: it ends after " + Chunk + ", before its last chunk";
    case TChunkFault::CutShort:
      return "the file is cut short inside " + Chunk;
    case TChunkFault::Missing:
      return "the file is cut short: no chunk follows the header";
    case TChunkFault::EmptyLast:
      return Chunk + " is an empty last chunk, which only a file of no bytes has";
  }
  return Chunk + " is damaged";
}

}  // namespace Twofish::Cli::Seal
