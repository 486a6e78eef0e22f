/*
 * Puts the stream interface on POSIX descriptor calls. Size and position are asked of the kernel
 * each time, so nothing is cached here, and the offset is shared with whoever else uses the
 * descriptor. A failed call becomes an EInOutError with the stream's name and the errno text.
 */
#include "cli/io/FdStream.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace Twofish::Cli {

namespace {

[[noreturn]] void Fail(const std::string& What, const std::string& Name, int Errno) {
  throw EInOutError(What + " " + Name + ": " + std::strerror(Errno));
}

}  // namespace

TFdStream::TFdStream(int Fd, std::string Name) : FFd(Fd), FName(std::move(Name)) {}

bool TFdStream::SizeKnown() {
  struct stat Info {};
  // The offset counts too: a shell may hand over standard input partly read, and st_size would
  // then overstate what is left.
  return fstat(FFd, &Info) == 0 && S_ISREG(Info.st_mode) && lseek(FFd, 0, SEEK_CUR) == 0;
}

std::int64_t TFdStream::Size() {
  struct stat Info {};
  if (fstat(FFd, &Info) != 0) Fail("size of", FName, errno);
  if (!S_ISREG(Info.st_mode)) Fail("size of", FName, ESPIPE);
  return Info.st_size;
}

std::int64_t TFdStream::Position() {
  const off_t Where = lseek(FFd, 0, SEEK_CUR);
  if (Where < 0) Fail("position in", FName, errno);
  return Where;
}

void TFdStream::SetPosition(std::int64_t Value) {
  if (lseek(FFd, static_cast<off_t>(Value), SEEK_SET) < 0) Fail("seek in", FName, errno);
}

std::int32_t TFdStream::Read(void* Buffer, std::int32_t Count) {
  if (Count < 0) Fail("read from", FName, EINVAL);
  auto* Bytes = static_cast<std::uint8_t*>(Buffer);
  std::int32_t Done = 0;
  while (Done < Count) {
    const ssize_t N = read(FFd, Bytes + Done, static_cast<std::size_t>(Count - Done));
    // A signal that came before any byte moved is no error; the call is repeated.
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) Fail("read from", FName, errno);
    if (N == 0) break;
    Done += static_cast<std::int32_t>(N);
  }
  return Done;
}

std::int32_t TFdStream::Write(const void* Buffer, std::int32_t Count) {
  if (Count < 0) Fail("write to", FName, EINVAL);
  const auto* Bytes = static_cast<const std::uint8_t*>(Buffer);
  std::int32_t Done = 0;
  while (Done < Count) {
    // A pipe may take only a part: after 65536 of 100000 bytes, the next call starts at 65536 and
    // asks for 34464.
    const ssize_t N = write(FFd, Bytes + Done, static_cast<std::size_t>(Count - Done));
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) Fail("write to", FName, errno);
    Done += static_cast<std::int32_t>(N);
  }
  return Done;
}

}  // namespace Twofish::Cli
