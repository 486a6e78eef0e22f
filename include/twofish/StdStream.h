/// @file
/// A TStream over a standard C++ stream, so that the component's stream
/// operations take a std::istream, std::ostream or std::iostream (a file, a
/// string stream, standard input) without an adapter of one's own.
#pragma once

#include <cstdint>
#include <iosfwd>

#include <twofish/Export.h>
#include <twofish/Stream.h>

namespace Twofish::Platform {

/// A TStream that reads from and writes to a standard stream it does not own.
///
/// Read uses the get position, Write the put position, and SetPosition moves
/// both. Size and Position need a stream that can seek (a file or a string
/// stream, not a pipe or std::cin); where an operation needs what the stream
/// cannot do (reading an output-only stream, the size of a stream that
/// cannot seek), it raises EInOutError with one of the messages of
/// <twofish/Messages.h>. The stream must outlive this object.
class TWOFISH_API TStdStream : public TStream {
 public:
  /// Over an input stream: Write raises.
  explicit TStdStream(std::istream& Stream) noexcept;
  /// Over an output stream: Read raises.
  explicit TStdStream(std::ostream& Stream) noexcept;
  /// Over a stream that reads and writes.
  explicit TStdStream(std::iostream& Stream) noexcept;

  /// The stream's length in bytes, found by seeking to its end and back.
  std::int64_t Size() override;
  /// The get position of a stream that reads, else the put position.
  std::int64_t Position() override;
  /// Moves the get and the put position, as the stream has them, to Value
  /// bytes from the start.
  void SetPosition(std::int64_t Value) override;
  /// Reads up to Count bytes into Buffer from the get position; returns the
  /// number read, fewer only at the end. The end leaves the stream usable.
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  /// Writes Count bytes from Buffer at the put position; returns Count, or 0
  /// when the stream failed.
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;

 private:
  std::istream* FIn;
  std::ostream* FOut;
};

}  // namespace Twofish::Platform

namespace Twofish {
using Platform::TStdStream;
}  // namespace Twofish
