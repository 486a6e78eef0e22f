// The standard stream's state flags are its only report: a failed seek
// leaves failbit, the end of the data eofbit, and a broken device badbit.
// Each call leaves the stream clear of eofbit and failbit, so the next one
// starts afresh, as a TStream's would.
#include <twofish/StdStream.h>

#include <istream>
#include <ostream>
#include <string>

#include <twofish/Exception.h>
#include <twofish/Messages.h>

namespace Twofish::Platform {

namespace {

[[noreturn]] void Raise(std::string_view Message) { throw EInOutError(std::string(Message)); }

// A position that a seek could not give.
std::int64_t Checked(std::streamoff Value, std::ios& Stream) {
  if (Value < 0 || Stream.fail()) {
    Stream.clear();
    Raise(Messages::StreamNotSeekable);
  }
  return static_cast<std::int64_t>(Value);
}

}  // namespace

TStdStream::TStdStream(std::istream& Stream) noexcept : FIn(&Stream), FOut(nullptr) {}
TStdStream::TStdStream(std::ostream& Stream) noexcept : FIn(nullptr), FOut(&Stream) {}
TStdStream::TStdStream(std::iostream& Stream) noexcept : FIn(&Stream), FOut(&Stream) {}

std::int64_t TStdStream::Size() {
  if (FIn != nullptr) {
    FIn->clear();
    const std::int64_t Here = Checked(FIn->tellg(), *FIn);
    FIn->seekg(0, std::ios::end);
    const std::int64_t End = Checked(FIn->tellg(), *FIn);
    FIn->seekg(Here);
    Checked(Here, *FIn);
    return End;
  }
  FOut->clear();
  const std::int64_t Here = Checked(FOut->tellp(), *FOut);
  FOut->seekp(0, std::ios::end);
  const std::int64_t End = Checked(FOut->tellp(), *FOut);
  FOut->seekp(Here);
  Checked(Here, *FOut);
  return End;
}

std::int64_t TStdStream::Position() {
  if (FIn != nullptr) {
    FIn->clear();
    return Checked(FIn->tellg(), *FIn);
  }
  FOut->clear();
  return Checked(FOut->tellp(), *FOut);
}

void TStdStream::SetPosition(std::int64_t Value) {
  if (Value < 0) Raise(Messages::StreamNotSeekable);
  if (FIn != nullptr) {
    FIn->clear();
    FIn->seekg(static_cast<std::streamoff>(Value));
    Checked(Value, *FIn);
  }
  if (FOut != nullptr) {
    FOut->clear();
    FOut->seekp(static_cast<std::streamoff>(Value));
    Checked(Value, *FOut);
  }
}

std::int32_t TStdStream::Read(void* Buffer, std::int32_t Count) {
  if (FIn == nullptr) Raise(Messages::StreamNotReadable);
  if (Count <= 0) return 0;
  FIn->clear();
  FIn->read(static_cast<char*>(Buffer), Count);
  const auto Got = static_cast<std::int32_t>(FIn->gcount());
  if (FIn->bad()) {
    FIn->clear();
    Raise(Messages::StreamReadFailed);
  }
  FIn->clear();
  return Got;
}

std::int32_t TStdStream::Write(const void* Buffer, std::int32_t Count) {
  if (FOut == nullptr) Raise(Messages::StreamNotWritable);
  if (Count <= 0) return 0;
  FOut->clear();
  FOut->write(static_cast<const char*>(Buffer), Count);
  const bool Failed = FOut->fail();
  FOut->clear();
  return Failed ? 0 : Count;
}

}  // namespace Twofish::Platform
