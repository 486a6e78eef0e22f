#include "cli/seal/Pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <twofish/SecureZero.h>

namespace Twofish::Cli::Seal {

namespace {

// One chunk in flight. Its buffers are plaintext on one side or the other,
// so they are wiped when the run ends, however it ends.
struct TSlot {
  TSlot(std::size_t InChunk) : InRoom(InChunk), OutRoom(InChunk + 16), In(new std::uint8_t[InRoom]), Out(new std::uint8_t[OutRoom]) {}
  ~TSlot() {
    SecureZero(In.get(), InRoom);
    SecureZero(Out.get(), OutRoom);
  }
  TSlot(const TSlot&) = delete;
  TSlot& operator=(const TSlot&) = delete;

  std::size_t InRoom;
  std::size_t OutRoom;
  std::unique_ptr<std::uint8_t[]> In;
  std::unique_ptr<std::uint8_t[]> Out;
  std::size_t InSize = 0;
  std::size_t OutSize = 0;
  bool Last = false;
  // Set by the worker, under the lock.
  bool Done = false;
  bool Good = false;
  std::uint64_t Fault = 0;
  std::exception_ptr Error;
};

// Chunk k lies in slot k mod the slot count. The reader fills chunks in
// order and may run ahead of the writer by the slot count; the workers take
// filled chunks in order; the writer writes done chunks in order and frees
// their slots. All counters and flags are under the one lock.
class TRun {
 public:
  TRun(const TChunkWork& Work, std::size_t InChunk, TStream& Source, TStream& Dest, unsigned Threads,
       TProgress& Progress)
      : FWork(Work), FInChunk(InChunk), FSource(Source), FDest(Dest), FProgress(Progress), FThreads(Threads) {
    for (unsigned i = 0; i < 2 * Threads + 2; ++i) FSlots.push_back(std::make_unique<TSlot>(InChunk));
  }

  ~TRun() { StopAndJoin(); }
  TRun(const TRun&) = delete;
  TRun& operator=(const TRun&) = delete;

  TPipelineEnd Go() {
    FPool.emplace_back([this] { ReadLoop(); });
    for (unsigned i = 0; i < FThreads; ++i) FPool.emplace_back([this] { WorkLoop(); });
    TPipelineEnd End = WriteLoop();
    StopAndJoin();
    return End;
  }

 private:
  TSlot& SlotOf(std::uint64_t Index) { return *FSlots[Index % FSlots.size()]; }

  void StopAndJoin() {
    {
      const std::lock_guard Lock(FMutex);
      FStop = true;
    }
    FFreed.notify_all();
    FFilled.notify_all();
    FDoneChanged.notify_all();
    for (auto& Thread : FPool)
      if (Thread.joinable()) Thread.join();
    FPool.clear();
  }

  // --- reader ---

  // The slot for chunk Index once the writer has freed it; nullptr on stop.
  TSlot* Claim(std::uint64_t Index) {
    std::unique_lock Lock(FMutex);
    FFreed.wait(Lock, [&] { return FStop || Index < FWritten + FSlots.size(); });
    return FStop ? nullptr : &SlotOf(Index);
  }

  std::size_t Fill(TSlot& Slot) {
    return static_cast<std::size_t>(FSource.Read(Slot.In.get(), static_cast<std::int32_t>(FInChunk)));
  }

  void Publish(TSlot& Slot, std::size_t Size, bool Last) {
    {
      const std::lock_guard Lock(FMutex);
      Slot.InSize = Size;
      Slot.Last = Last;
      Slot.Done = false;
      ++FFilledCount;
      if (Last) FReadDone = true;
    }
    if (Last) {
      FFilled.notify_all();
      FDoneChanged.notify_all();
    } else {
      FFilled.notify_one();
    }
  }

  void ReadLoop() {
    try {
      std::uint64_t Index = 0;
      TSlot* Current = Claim(Index);
      if (Current == nullptr) return;
      std::size_t Size = Fill(*Current);
      while (Size == FInChunk) {
        TSlot* Next = Claim(Index + 1);
        if (Next == nullptr) return;
        const std::size_t More = Fill(*Next);
        if (More == 0) break;
        Publish(*Current, Size, false);
        ++Index;
        Current = Next;
        Size = More;
      }
      Publish(*Current, Size, true);
    } catch (...) {
      {
        const std::lock_guard Lock(FMutex);
        FReadError = std::current_exception();
        FReadDone = true;
      }
      FFilled.notify_all();
      FDoneChanged.notify_all();
    }
  }

  // --- workers ---

  void WorkLoop() {
    for (;;) {
      std::uint64_t Index = 0;
      {
        std::unique_lock Lock(FMutex);
        FFilled.wait(Lock, [&] { return FStop || FClaimed < FFilledCount || FReadDone; });
        if (FStop || FClaimed == FFilledCount) return;
        Index = FClaimed++;
      }
      TSlot& Slot = SlotOf(Index);
      bool Good = false;
      std::uint64_t Fault = 0;
      std::size_t OutSize = 0;
      std::exception_ptr Error;
      try {
        Good = FWork.Run(Index, Slot.Last, {Slot.In.get(), Slot.InSize}, {Slot.Out.get(), Slot.OutRoom}, OutSize,
                         Fault);
      } catch (...) {
        Error = std::current_exception();
      }
      {
        const std::lock_guard Lock(FMutex);
        Slot.Good = Good;
        Slot.Fault = Fault;
        Slot.OutSize = OutSize;
        Slot.Error = Error;
        Slot.Done = true;
      }
      FDoneChanged.notify_all();
    }
  }

  // --- writer, on the caller's thread ---

  TPipelineEnd WriteLoop() {
    TPipelineEnd End;
    for (;;) {
      TSlot* Slot = nullptr;
      {
        std::unique_lock Lock(FMutex);
        FDoneChanged.wait(Lock, [&] {
          return (FWritten < FFilledCount && SlotOf(FWritten).Done) || (FReadDone && FWritten == FFilledCount);
        });
        if (FWritten == FFilledCount) {
          // Every chunk read is written, and the reader stopped without a last one.
          if (FReadError) std::rethrow_exception(FReadError);
          return End;
        }
        Slot = &SlotOf(FWritten);
      }
      if (Slot->Error) std::rethrow_exception(Slot->Error);
      if (!Slot->Good) {
        End.Refused = true;
        End.Fault = Slot->Fault;
        return End;
      }
      if (Slot->OutSize > 0) FDest.Write(Slot->Out.get(), static_cast<std::int32_t>(Slot->OutSize));
      End.Chunks++;
      End.BytesIn += Slot->InSize;
      End.BytesOut += Slot->OutSize;
      FProgress.Advance(static_cast<std::int64_t>(Slot->InSize));
      const bool Last = Slot->Last;
      {
        const std::lock_guard Lock(FMutex);
        Slot->Done = false;
        ++FWritten;
      }
      FFreed.notify_one();
      if (Last) {
        FProgress.Finish();
        return End;
      }
    }
  }

  const TChunkWork& FWork;
  const std::size_t FInChunk;
  TStream& FSource;
  TStream& FDest;
  TProgress& FProgress;
  const unsigned FThreads;
  std::vector<std::unique_ptr<TSlot>> FSlots;
  std::vector<std::thread> FPool;

  std::mutex FMutex;
  std::condition_variable FFreed;
  std::condition_variable FFilled;
  std::condition_variable FDoneChanged;
  bool FStop = false;
  bool FReadDone = false;
  std::exception_ptr FReadError;
  std::uint64_t FFilledCount = 0;
  std::uint64_t FClaimed = 0;
  std::uint64_t FWritten = 0;
};

}  // namespace

unsigned DefaultThreads() noexcept { return std::max(1u, std::thread::hardware_concurrency()); }

TPipelineEnd RunChunks(const TChunkWork& Work, std::size_t InChunk, TStream& Source, TStream& Dest,
                       unsigned Threads, TProgress& Progress) {
  TRun Run(Work, InChunk, Source, Dest, std::clamp(Threads, 1u, MaxThreads), Progress);
  return Run.Go();
}

}  // namespace Twofish::Cli::Seal
