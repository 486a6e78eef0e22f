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

// Chunks are read, handed out and written a few at a time: a group of them
// shares one read, one hand-over and one write, which keeps the threads'
// waking and waiting small beside the work.
constexpr std::size_t GroupChunks = 4;

// A group in flight. Its buffers are plaintext on one side or the other, so
// they are wiped when the run ends, however it ends.
struct TSlot {
  TSlot(std::size_t InChunk)
      : InRoom(GroupChunks * InChunk),
        OutRoom(GroupChunks * (InChunk + 16)),
        In(new std::uint8_t[InRoom]),
        Out(new std::uint8_t[OutRoom]) {}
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
  // Set by the reader.
  std::size_t InSize = 0;
  bool HoldsLast = false;  // its final chunk is the input's last
  // Set by the worker, under the lock.
  bool Done = false;
  std::uint64_t GoodChunks = 0;
  std::size_t GoodIn = 0;
  std::size_t GoodOut = 0;
  bool Refused = false;  // chunk GoodChunks of the group was refused
  std::uint64_t Fault = 0;
  std::exception_ptr Error;
};

// Group g lies in slot g mod the slot count and holds chunks g * GroupChunks
// on. The reader fills groups in order and may run ahead of the writer by
// the slot count; the workers take filled groups in order; the writer writes
// done groups in order and frees their slots. All counters and flags are
// under the one lock.
class TRun {
 public:
  TRun(const TChunkWork& Work, std::size_t InChunk, TStream& Source, TStream& Dest, unsigned Threads,
       TProgress& Progress)
      : FWork(Work), FInChunk(InChunk), FSource(Source), FDest(Dest), FProgress(Progress), FThreads(Threads) {
    for (unsigned i = 0; i < Threads + 3; ++i) FSlots.push_back(std::make_unique<TSlot>(InChunk));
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
  TSlot& SlotOf(std::uint64_t Group) { return *FSlots[Group % FSlots.size()]; }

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

  // The slot for group Group once the writer has freed it; nullptr on stop.
  TSlot* Claim(std::uint64_t Group) {
    std::unique_lock Lock(FMutex);
    FFreed.wait(Lock, [&] { return FStop || Group < FWritten + FSlots.size(); });
    return FStop ? nullptr : &SlotOf(Group);
  }

  std::size_t Fill(TSlot& Slot) {
    return static_cast<std::size_t>(FSource.Read(Slot.In.get(), static_cast<std::int32_t>(Slot.InRoom)));
  }

  void Publish(TSlot& Slot, std::size_t Size, bool HoldsLast) {
    {
      const std::lock_guard Lock(FMutex);
      Slot.InSize = Size;
      Slot.HoldsLast = HoldsLast;
      Slot.Done = false;
      ++FFilledCount;
      if (HoldsLast) FReadDone = true;
    }
    if (HoldsLast) {
      FFilled.notify_all();
      FDoneChanged.notify_all();
    } else {
      FFilled.notify_one();
    }
  }

  // A full group is followed by another read: only when that one finds
  // nothing is the full group's final chunk the last.
  void ReadLoop() {
    try {
      std::uint64_t Group = 0;
      TSlot* Current = Claim(Group);
      if (Current == nullptr) return;
      std::size_t Size = Fill(*Current);
      while (Size == Current->InRoom) {
        TSlot* Next = Claim(Group + 1);
        if (Next == nullptr) return;
        const std::size_t More = Fill(*Next);
        if (More == 0) break;
        Publish(*Current, Size, false);
        ++Group;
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

  // The chunks of a group one after the other, up to the first refused. An
  // empty input is one empty chunk.
  void RunGroup(std::uint64_t Group, TSlot& Slot) {
    const std::size_t Count = Slot.InSize == 0 ? 1 : (Slot.InSize + FInChunk - 1) / FInChunk;
    for (std::size_t i = 0; i < Count; ++i) {
      const std::size_t From = i * FInChunk;
      const std::size_t Size = std::min(FInChunk, Slot.InSize - From);
      const bool Last = Slot.HoldsLast && i + 1 == Count;
      std::size_t OutSize = 0;
      std::uint64_t Fault = 0;
      const std::span<std::uint8_t> Out(Slot.Out.get() + Slot.GoodOut, Slot.OutRoom - Slot.GoodOut);
      if (!FWork.Run(Group * GroupChunks + i, Last, {Slot.In.get() + From, Size}, Out, OutSize, Fault)) {
        Slot.Refused = true;
        Slot.Fault = Fault;
        return;
      }
      Slot.GoodChunks++;
      Slot.GoodIn += Size;
      Slot.GoodOut += OutSize;
    }
  }

  void WorkLoop() {
    for (;;) {
      std::uint64_t Group = 0;
      {
        std::unique_lock Lock(FMutex);
        FFilled.wait(Lock, [&] { return FStop || FClaimed < FFilledCount || FReadDone; });
        if (FStop || FClaimed == FFilledCount) return;
        Group = FClaimed++;
      }
      TSlot& Slot = SlotOf(Group);
      Slot.GoodChunks = 0;
      Slot.GoodIn = 0;
      Slot.GoodOut = 0;
      Slot.Refused = false;
      Slot.Error = nullptr;
      try {
        RunGroup(Group, Slot);
      } catch (...) {
        Slot.Error = std::current_exception();
      }
      bool Awaited = false;
      {
        const std::lock_guard Lock(FMutex);
        Slot.Done = true;
        Awaited = Group == FWritten;
      }
      // The writer waits for one group only: the next to write.
      if (Awaited) FDoneChanged.notify_one();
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
          // Every group read is written, and the reader stopped without a last one.
          if (FReadError) std::rethrow_exception(FReadError);
          return End;
        }
        Slot = &SlotOf(FWritten);
      }
      if (Slot->Error) std::rethrow_exception(Slot->Error);
      if (Slot->GoodOut > 0) FDest.Write(Slot->Out.get(), static_cast<std::int32_t>(Slot->GoodOut));
      End.Chunks += Slot->GoodChunks;
      End.BytesIn += Slot->GoodIn;
      End.BytesOut += Slot->GoodOut;
      FProgress.Advance(static_cast<std::int64_t>(Slot->GoodIn));
      if (Slot->Refused) {
        End.Refused = true;
        End.Fault = Slot->Fault;
        return End;
      }
      const bool Last = Slot->HoldsLast;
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
