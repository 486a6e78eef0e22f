// The progress line on standard error: bytes done, percent, rate and time
// left, for a large input on a terminal.
#pragma once

#include <chrono>
#include <cstdint>

namespace Twofish::Cli {

class TProgress {
 public:
  // Inputs smaller than this finish too soon for a progress line to help.
  static constexpr std::int64_t LargeInput = 8 << 20;

  // Total is -1 when not known (a pipe). Shown is false for --quiet or when
  // standard error is not a terminal.
  TProgress(bool Shown, std::int64_t Total);
  ~TProgress();
  TProgress(const TProgress&) = delete;
  TProgress& operator=(const TProgress&) = delete;

  void Advance(std::int64_t Bytes);
  // Draws the final line; called once the whole input went through.
  void Finish();

 private:
  using TClock = std::chrono::steady_clock;

  bool Wanted() const;
  void Draw(bool Final);

  bool FShown;
  bool FDrawn = false;
  std::int64_t FTotal;
  std::int64_t FDone = 0;
  TClock::time_point FStart;
  TClock::time_point FLastDraw;
};

}  // namespace Twofish::Cli
