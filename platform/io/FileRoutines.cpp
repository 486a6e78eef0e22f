#include "platform/io/FileRoutines.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <twofish/Exception.h>

namespace Twofish::Platform {

static_assert(sizeof(off_t) >= 8, "files above 4 GiB need a 64-bit off_t");

namespace {

// Larger transfers are split so that each request stays within what read()
// and write() move in one go on every system.
constexpr std::int64_t MaxTransfer = 1 << 30;

std::string Reason(int Error) {
  char Text[256] = {};
  // The GNU strerror_r may return a static string instead of filling Text.
  const char* Result = strerror_r(Error, Text, sizeof Text);
  return Result != nullptr ? Result : Text;
}

// Closes a descriptor once; a close interrupted by a signal has released the
// descriptor on Linux all the same and must not be repeated.
int CloseHandle(int Handle) noexcept {
  const int Result = ::close(Handle);
  return Result == 0 || errno == EINTR ? 0 : errno;
}

int OpenFlags(TFileAccess Access) {
  switch (Access) {
    case TFileAccess::Write: return O_WRONLY;
    case TFileAccess::ReadWrite: return O_RDWR;
    case TFileAccess::Read: break;
  }
  return O_RDONLY;
}

void RequireOpen(const TFile& F, const char* Operation) {
  if (!F.IsOpen()) RaiseInOutError(Operation, F.Name(), EBADF);
}

struct stat StatOpen(TFile& F, const char* Operation) {
  RequireOpen(F, Operation);
  struct stat Info {};
  if (::fstat(F.Handle(), &Info) != 0) RaiseInOutError(Operation, F.Name(), errno);
  return Info;
}

}  // namespace

void RaiseInOutError(const char* Operation, const std::string& Name, int Error) {
  throw EInOutError(std::string(Operation) + " failed on '" + Name + "': " + Reason(Error));
}

std::int64_t ReadFull(int Handle, void* Buffer, std::int64_t Count, const char* Operation,
                      const std::string& Name) {
  auto* Bytes = static_cast<std::uint8_t*>(Buffer);
  std::int64_t Done = 0;
  while (Done < Count) {
    const std::int64_t Ask = Count - Done < MaxTransfer ? Count - Done : MaxTransfer;
    const ssize_t Got = ::read(Handle, Bytes + Done, static_cast<std::size_t>(Ask));
    if (Got < 0) {
      if (errno == EINTR) continue;
      RaiseInOutError(Operation, Name, errno);
    }
    if (Got == 0) break;
    Done += Got;
  }
  return Done;
}

std::int64_t WriteFull(int Handle, const void* Buffer, std::int64_t Count, bool FullStop,
                       const char* Operation, const std::string& Name) {
  const auto* Bytes = static_cast<const std::uint8_t*>(Buffer);
  std::int64_t Done = 0;
  while (Done < Count) {
    const std::int64_t Ask = Count - Done < MaxTransfer ? Count - Done : MaxTransfer;
    const ssize_t Put = ::write(Handle, Bytes + Done, static_cast<std::size_t>(Ask));
    if (Put < 0) {
      if (errno == EINTR) continue;
      if (FullStop && (errno == ENOSPC || errno == EDQUOT)) break;
      RaiseInOutError(Operation, Name, errno);
    }
    if (Put == 0) break;  // no progress and no reason: report the shortfall
    Done += Put;
  }
  return Done;
}

TFile::~TFile() {
  if (FHandle >= 0) CloseHandle(FHandle);
}

void Assign(TFile& F, const std::string& Name) {
  if (F.FHandle >= 0) CloseHandle(F.FHandle);
  F.FHandle = -1;
  F.FPosition = 0;
  F.FReadShort = false;
  F.FSizeSeen = -1;
  F.FName = Name;
}

void ResetFile(TFile& F, TFileAccess Access) {
  if (F.FHandle >= 0) {
    CloseHandle(F.FHandle);
    F.FHandle = -1;
  }
  F.FPosition = 0;
  F.FReadShort = false;
  F.FSizeSeen = -1;
  int Handle = -1;
  do {
    Handle = ::open(F.FName.c_str(), OpenFlags(Access) | O_CLOEXEC | O_NOCTTY);
  } while (Handle < 0 && errno == EINTR);
  if (Handle < 0) RaiseInOutError("ResetFile", F.FName, errno);

  struct stat Info {};
  const int Error = ::fstat(Handle, &Info) != 0 ? errno : S_ISDIR(Info.st_mode) ? EISDIR : 0;
  if (Error != 0) {
    CloseHandle(Handle);
    RaiseInOutError("ResetFile", F.FName, Error);
  }
  F.FHandle = Handle;
}

THandle FileCreate(const std::string& Name) noexcept {
  int Handle = -1;
  do {
    Handle = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  } while (Handle < 0 && errno == EINTR);
  return Handle < 0 ? InvalidHandle : Handle;
}

void FileClose(THandle Handle) {
  if (Handle == InvalidHandle) return;
  const int Error = CloseHandle(Handle);
  if (Error != 0) {
    throw EInOutError("FileClose failed on handle " + std::to_string(Handle) + ": " + Reason(Error));
  }
}

void BlockRead(TFile& F, void* Buffer, std::int32_t Count, std::int32_t& Result) {
  Result = 0;
  RequireOpen(F, "BlockRead");
  if (Count <= 0) return;
  const std::int64_t Got = ReadFull(F.FHandle, Buffer, Count, "BlockRead", F.FName);
  F.FPosition += Got;
  F.FReadShort = F.FReadShort || Got < Count;
  Result = static_cast<std::int32_t>(Got);
}

void BlockWrite(TFile& F, const void* Buffer, std::int32_t Count, std::int32_t& Result) {
  Result = 0;
  RequireOpen(F, "BlockWrite");
  if (Count <= 0) return;
  const std::int64_t Put = WriteFull(F.FHandle, Buffer, Count, true, "BlockWrite", F.FName);
  F.FPosition += Put;
  Result = static_cast<std::int32_t>(Put);
}

// Below the size seen at the last test, and with every read so far full, a
// regular file cannot be at its end yet: asking the system again only near
// the end saves a call per piece. A short read always asks, so a file that
// shrank meanwhile still ends.
bool EofFile(TFile& F) {
  if (!F.FReadShort && F.FPosition < F.FSizeSeen) return false;
  const struct stat Info = StatOpen(F, "EofFile");
  if (!S_ISREG(Info.st_mode)) return F.FReadShort;
  F.FSizeSeen = Info.st_size;
  return F.FPosition >= Info.st_size;
}

std::int64_t FileSize(TFile& F) {
  return StatOpen(F, "FileSize").st_size;
}

bool IsRegularFile(TFile& F) {
  return S_ISREG(StatOpen(F, "IsRegularFile").st_mode);
}

bool SameFile(TFile& F, const std::string& Name) {
  if (Name == F.Name()) return true;
  const struct stat Open = StatOpen(F, "SameFile");
  struct stat Other {};
  if (::stat(Name.c_str(), &Other) != 0) return false;
  return Open.st_dev == Other.st_dev && Open.st_ino == Other.st_ino;
}

void Close(TFile& F) {
  RequireOpen(F, "Close");
  const int Error = CloseHandle(F.FHandle);
  F.FHandle = -1;
  if (Error != 0) RaiseInOutError("Close", F.FName, Error);
}

}  // namespace Twofish::Platform
