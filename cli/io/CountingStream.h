// Passes reads through to another stream and tells the progress line how far
// the component has read.
#pragma once

#include <cstdint>

#include <twofish/Twofish.h>

#include "cli/io/Progress.h"

namespace Twofish::Cli {

class TCountingStream : public TStream {
 public:
  TCountingStream(TStream& Inner, TProgress& Progress) : FInner(Inner), FProgress(Progress) {}

  std::int64_t Size() override { return FInner.Size(); }
  std::int64_t Position() override { return FInner.Position(); }
  void SetPosition(std::int64_t Value) override { FInner.SetPosition(Value); }
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  std::int32_t Write(const void* Buffer, std::int32_t Count) override { return FInner.Write(Buffer, Count); }

  // The bytes read through this stream so far.
  std::int64_t Total() const noexcept { return FTotal; }

 private:
  TStream& FInner;
  TProgress& FProgress;
  std::int64_t FTotal = 0;
};

}  // namespace Twofish::Cli
