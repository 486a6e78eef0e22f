/*
 * Converts between text and bytes on the fly. TLineEndTrimmed passes its source on without the
 * final line break, TTextDecodeStream checks and decodes what it reads, and TTextEncodeStream
 * gathers written bytes and encodes them a chunk at a time. Both readers take a short read as the
 * end, so their sources must fill the whole count until then. Finish must follow the last Write,
 * or the gathered tail is never written.
 */
#include "cli/io/TextStreams.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include <twofish/SecureZero.h>

#include "cli/Failures.h"
#include "cli/io/TextForm.h"
#include "cli/io/WholeStream.h"
#include "component/TextAlphabet.h"

namespace Twofish::Cli {

namespace {

// These streams go one way only; the command never asks more of them.
[[noreturn]] void OneWay(const char* What) { throw EFailure(std::string("internal: a text stream cannot ") + What); }

std::int32_t Give(std::uint8_t* Out, std::int32_t Want, const std::uint8_t* From, std::size_t Have) {
  const auto N = static_cast<std::int32_t>(std::min<std::size_t>(Have, static_cast<std::size_t>(Want)));
  std::memcpy(Out, From, static_cast<std::size_t>(N));
  return N;
}

}  // namespace

// --- TLineEndTrimmed ---

TLineEndTrimmed::~TLineEndTrimmed() { SecureZero(FData.data(), FData.size()); }

std::int64_t TLineEndTrimmed::Size() { OneWay("tell its size"); }
void TLineEndTrimmed::SetPosition(std::int64_t) { OneWay("seek"); }
std::int32_t TLineEndTrimmed::Write(const void*, std::int32_t) { OneWay("be written"); }

// Until the end shows, the last two bytes may be the line break to drop.
std::size_t TLineEndTrimmed::Available() const noexcept {
  const std::size_t Have = FHave - FAt;
  // With 10 bytes unread and the end not yet seen, 8 may go out; with 2 or fewer none may, which
  // makes Read refill.
  return FEnd ? Have : (Have > 2 ? Have - 2 : 0);
}

// Read calls this only when at most two bytes are unread; they move to the front, so a line break
// split between two reads is still seen whole.
void TLineEndTrimmed::Refill() {
  const std::size_t Left = FHave - FAt;
  std::memmove(FData.data(), FData.data() + FAt, Left);
  FAt = 0;
  const std::size_t Want = Chunk - Left;
  const std::int32_t N = FSource.Read(FData.data() + Left, static_cast<std::int32_t>(Want));
  FHave = Left + static_cast<std::size_t>(N);
  // A full read does not show the end, even if the source stops exactly there. The next read then
  // returns 0 and the held bytes are checked for the line break.
  if (static_cast<std::size_t>(N) == Want) return;
  FEnd = true;
  if (FHave > 0 && FData[FHave - 1] == '\n') {
    --FHave;
    if (FHave > 0 && FData[FHave - 1] == '\r') --FHave;
  }
}

std::int32_t TLineEndTrimmed::Read(void* Buffer, std::int32_t Count) {
  auto* Out = static_cast<std::uint8_t*>(Buffer);
  std::int32_t Done = 0;
  while (Done < Count) {
    if (Available() == 0) {
      if (FEnd) break;
      Refill();
      continue;
    }
    const std::int32_t N = Give(Out + Done, Count - Done, FData.data() + FAt, Available());
    FAt += static_cast<std::size_t>(N);
    Done += N;
  }
  FPosition += Done;
  return Done;
}

// --- TTextDecodeStream ---

std::int64_t TTextDecodeStream::Size() { OneWay("tell its size"); }
void TTextDecodeStream::SetPosition(std::int64_t) { OneWay("seek"); }
std::int32_t TTextDecodeStream::Write(const void*, std::int32_t) { OneWay("be written"); }

// Checks the characters just read, then decodes the whole groups (all of
// them at the end) and keeps an unfinished one for the next read.
void TTextDecodeStream::Refill() {
  // New characters go behind the FLeft kept ones, so FChars needs room for Chunk plus an
  // unfinished group.
  const std::int32_t N = FText.Read(FChars.data() + FLeft, static_cast<std::int32_t>(Chunk));
  // Must precede decoding, which would take a bad character as zero bits. The kept characters
  // passed last time, so only new ones are checked, and FChecked makes the reported position count
  // from the start of the text.
  RequireTextForm(std::string_view(FChars.data() + FLeft, static_cast<std::size_t>(N)), FChecked, FHint);
  FChecked += N;
  const std::size_t Total = FLeft + static_cast<std::size_t>(N);
  FEnd = static_cast<std::size_t>(N) < Chunk;
  // A group cut in two would decode wrongly, so its first characters wait for the rest; at the end
  // nothing more can come and all are decoded.
  const std::size_t Whole = FEnd ? Total : Total - Total % TextForm::GroupChars;
  FBytes = TTwofish::DecodeString(std::string(FChars.data(), Whole));
  FBytesAt = 0;
  FLeft = Total - Whole;
  std::memmove(FChars.data(), FChars.data() + Whole, FLeft);
}

std::int32_t TTextDecodeStream::Read(void* Buffer, std::int32_t Count) {
  auto* Out = static_cast<std::uint8_t*>(Buffer);
  std::int32_t Done = 0;
  while (Done < Count) {
    if (FBytesAt == FBytes.size()) {
      if (FEnd) break;
      Refill();
      continue;
    }
    const std::int32_t N = Give(Out + Done, Count - Done, reinterpret_cast<const std::uint8_t*>(FBytes.data()) + FBytesAt,
                                FBytes.size() - FBytesAt);
    FBytesAt += static_cast<std::size_t>(N);
    Done += N;
  }
  FPosition += Done;
  return Done;
}

// --- TTextEncodeStream ---

std::int64_t TTextEncodeStream::Size() { OneWay("tell its size"); }
void TTextEncodeStream::SetPosition(std::int64_t) { OneWay("seek"); }
std::int32_t TTextEncodeStream::Read(void*, std::int32_t) { OneWay("be read"); }

void TTextEncodeStream::Flush() {
  WriteAll(FDest, TTwofish::EncodeString(std::string(reinterpret_cast<const char*>(FData.data()), FHave)));
  FHave = 0;
}

std::int32_t TTextEncodeStream::Write(const void* Buffer, std::int32_t Count) {
  const auto* In = static_cast<const std::uint8_t*>(Buffer);
  std::size_t Done = 0;
  const auto Total = static_cast<std::size_t>(Count);
  while (Done < Total) {
    // With room for 10 more bytes and 25 to write, 10 fill the chunk, Flush empties it, and the
    // other 15 start the next.
    const std::size_t N = std::min(Total - Done, Chunk - FHave);
    std::memcpy(FData.data() + FHave, In + Done, N);
    FHave += N;
    Done += N;
    // Each flush encodes its bytes as a text of their own, so a partly filled chunk waits for more
    // data or for Finish.
    if (FHave == Chunk) Flush();
  }
  FPosition += Count;
  return Count;
}

void TTextEncodeStream::Finish() {
  Flush();
  WriteAll(FDest, "\n");
}

}  // namespace Twofish::Cli
