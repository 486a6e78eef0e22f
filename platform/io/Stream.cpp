#include <twofish/Stream.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/io/FileRoutines.h"

namespace Twofish::Platform {

// --- TMemoryStream ---

// Reads and writes go by the bytes held, never by Size(): a derived stream
// may report another size, and a copy sized by it would run off the memory.
namespace {
template <class Bytes>
std::int64_t Held(const Bytes& Data) {
  return static_cast<std::int64_t>(Data.size());
}
}  // namespace

std::int64_t TMemoryStream::Size() { return Held(FData); }

std::int64_t TMemoryStream::Position() { return FPosition; }

// A position past the end is allowed: reading there gives nothing and
// writing there extends the stream with zero bytes first.
void TMemoryStream::SetPosition(std::int64_t Value) { FPosition = std::max<std::int64_t>(Value, 0); }

std::int32_t TMemoryStream::Read(void* Buffer, std::int32_t Count) {
  const std::int64_t Left = Held(FData) - FPosition;
  if (Count <= 0 || Left <= 0) return 0;
  const auto Moved = static_cast<std::int32_t>(std::min<std::int64_t>(Count, Left));
  std::memcpy(Buffer, FData.data() + FPosition, static_cast<std::size_t>(Moved));
  FPosition += Moved;
  return Moved;
}

// Bytes that go beyond the end are appended rather than zeroed first and
// then overwritten: a stream written from empty costs one copy per byte.
std::int32_t TMemoryStream::Write(const void* Buffer, std::int32_t Count) {
  if (Count <= 0) return 0;
  const auto* Bytes = static_cast<const std::uint8_t*>(Buffer);
  if (FPosition > Held(FData)) FData.resize(static_cast<std::size_t>(FPosition));
  const auto Over = static_cast<std::int32_t>(std::min<std::int64_t>(Count, Held(FData) - FPosition));
  if (Over > 0) std::memcpy(FData.data() + FPosition, Bytes, static_cast<std::size_t>(Over));
  FData.insert(FData.end(), Bytes + Over, Bytes + Count);
  FPosition += Count;
  return Count;
}

void TMemoryStream::SetSize(std::int64_t Value) {
  Value = std::max<std::int64_t>(Value, 0);
  // The bytes cut off stay in the storage the stream keeps.
  if (Value < Held(FData)) SecureZero(FData.data() + Value, FData.size() - static_cast<std::size_t>(Value));
  FData.resize(static_cast<std::size_t>(Value));
  FPosition = std::min(FPosition, Value);
}

// --- TFileStream ---

namespace {

int StreamFlags(TFileMode Mode) {
  switch (Mode) {
    case TFileMode::fmCreate: return O_RDWR | O_CREAT | O_TRUNC;
    case TFileMode::fmOpenWrite: return O_WRONLY;
    case TFileMode::fmOpenReadWrite: return O_RDWR;
    case TFileMode::fmOpenRead: break;
  }
  return O_RDONLY;
}

constexpr const char* StreamOp = "TFileStream";

}  // namespace

TFileStream::TFileStream(const std::string& FileName, TFileMode Mode) : FFileName(FileName) {
  int Handle = -1;
  do {
    Handle = ::open(FFileName.c_str(), StreamFlags(Mode) | O_CLOEXEC | O_NOCTTY, 0666);
  } while (Handle < 0 && errno == EINTR);
  if (Handle < 0) RaiseInOutError(StreamOp, FFileName, errno);

  // A folder opens read-only but can never be read as data: refuse it here.
  struct stat Info {};
  const int Error = ::fstat(Handle, &Info) != 0 ? errno : S_ISDIR(Info.st_mode) ? EISDIR : 0;
  if (Error != 0) {
    ::close(Handle);
    RaiseInOutError(StreamOp, FFileName, Error);
  }
  FHandle = Handle;
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

std::int64_t TFileStream::Size() {
  struct stat Info {};
  if (::fstat(FHandle, &Info) != 0) RaiseInOutError(StreamOp, FFileName, errno);
  return Info.st_size;
}

std::int64_t TFileStream::Position() {
  const off_t Where = ::lseek(FHandle, 0, SEEK_CUR);
  if (Where < 0) RaiseInOutError(StreamOp, FFileName, errno);
  return Where;
}

void TFileStream::SetPosition(std::int64_t Value) {
  if (::lseek(FHandle, static_cast<off_t>(Value), SEEK_SET) < 0) RaiseInOutError(StreamOp, FFileName, errno);
}

std::int32_t TFileStream::Read(void* Buffer, std::int32_t Count) {
  if (Count <= 0) return 0;
  return static_cast<std::int32_t>(ReadFull(FHandle, Buffer, Count, StreamOp, FFileName));
}

// A full device raises like any other failure: a file stream never takes
// fewer bytes than given without saying why.
std::int32_t TFileStream::Write(const void* Buffer, std::int32_t Count) {
  if (Count <= 0) return 0;
  return static_cast<std::int32_t>(WriteFull(FHandle, Buffer, Count, false, StreamOp, FFileName));
}

}  // namespace Twofish::Platform
