#include "cli/io/Progress.h"

#include <cmath>
#include <cstdio>

#include <unistd.h>

namespace Twofish::Cli {

namespace {

constexpr auto RedrawEvery = std::chrono::milliseconds(200);

// The line is a courtesy: a failed write to the terminal is no error.
void ToStderr(const char* Text, int Size) {
  if (Size > 0 && write(STDERR_FILENO, Text, static_cast<std::size_t>(Size)) < 0) return;
}

}  // namespace

TProgress::TProgress(bool Shown, std::int64_t Total)
    : FShown(Shown), FTotal(Total), FStart(TClock::now()), FLastDraw(FStart) {}

TProgress::~TProgress() {
  // An error leaves the line unfinished; end it so the message stands alone.
  if (FDrawn) ToStderr("\n", 1);
}

bool TProgress::Wanted() const {
  return FShown && (FTotal >= LargeInput || FDone >= LargeInput);
}

void TProgress::Advance(std::int64_t Bytes) {
  FDone += Bytes;
  if (!Wanted()) return;
  const auto Now = TClock::now();
  // Nothing before the first interval: a rate over no time means nothing.
  if (Now - (FDrawn ? FLastDraw : FStart) < RedrawEvery) return;
  FLastDraw = Now;
  Draw(false);
}

void TProgress::Finish() {
  if (!Wanted()) return;
  Draw(true);
  ToStderr("\n", 1);
  FDrawn = false;
}

void TProgress::Draw(bool Final) {
  const double Seconds = std::chrono::duration<double>(TClock::now() - FStart).count();
  const double Rate = Seconds > 0 ? static_cast<double>(FDone) / Seconds : 0;
  char Line[160];
  int Size = std::snprintf(Line, sizeof Line, "\r%.1f MB", static_cast<double>(FDone) / 1e6);
  if (FTotal > 0) {
    const int Percent = static_cast<int>(FDone * 100 / FTotal);
    Size += std::snprintf(Line + Size, sizeof Line - static_cast<std::size_t>(Size), "  %3d%%", Percent);
  }
  Size += std::snprintf(Line + Size, sizeof Line - static_cast<std::size_t>(Size), "  %.1f MB/s", Rate / 1e6);
  if (FTotal > 0 && !Final && Rate > 0) {
    const auto Left = static_cast<long>(std::ceil(static_cast<double>(FTotal - FDone) / Rate));
    Size += std::snprintf(Line + Size, sizeof Line - static_cast<std::size_t>(Size), "  %ld:%02ld left",
                          Left / 60, Left % 60);
  }
  // Clears what a longer earlier line left at the end.
  Size += std::snprintf(Line + Size, sizeof Line - static_cast<std::size_t>(Size), "\033[K");
  ToStderr(Line, Size);
  FDrawn = true;
}

}  // namespace Twofish::Cli
