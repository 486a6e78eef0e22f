/// @file
/// Streams: the abstract byte stream the component reads and writes, and the
/// ready-made memory and file streams.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <twofish/Export.h>
#include <twofish/WipingAllocator.h>

namespace Twofish::Platform {

/// A byte stream with a size and a position, as the component's stream
/// operations read and write it. Derive from it to carry the component's
/// data anywhere; TStdStream does so for the standard streams.
class TWOFISH_API TStream {
 public:
  /// Streams are used through references to this base.
  virtual ~TStream() = default;
  /// The stream's length in bytes.
  virtual std::int64_t Size() = 0;
  /// The offset, from the start, that the next Read or Write uses.
  virtual std::int64_t Position() = 0;
  /// Moves the position to Value bytes from the start.
  virtual void SetPosition(std::int64_t Value) = 0;
  /// Reads up to Count bytes into Buffer and advances the position; returns
  /// the number read. The component expects the whole count unless the end
  /// comes first, and treats fewer as a failed read.
  virtual std::int32_t Read(void* Buffer, std::int32_t Count) = 0;
  /// Writes Count bytes from Buffer and advances the position; returns the
  /// number written. Fewer than Count is a failed write to the component.
  virtual std::int32_t Write(const void* Buffer, std::int32_t Count) = 0;
};

/// A growable stream in memory; writing past the end extends it. Memory it
/// lets go of, as it grows, shrinks or is destroyed, is wiped first.
class TWOFISH_API TMemoryStream : public TStream {
 public:
  /// The bytes held.
  std::int64_t Size() override;
  /// The position, which may lie past the end.
  std::int64_t Position() override;
  /// Moves the position; a negative Value is taken as 0, and a position
  /// past the end is kept (a read there gives nothing, a write there first
  /// fills the gap with zero bytes).
  void SetPosition(std::int64_t Value) override;
  /// Copies up to Count bytes from the position; returns the number copied.
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  /// Copies Count bytes in at the position, extending the stream; returns Count.
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;

  /// The bytes held, Size() of them; valid until the stream next changes size.
  std::uint8_t* Memory() noexcept { return FData.data(); }
  /// Cuts the stream to Value bytes (the bytes cut off wiped) or extends it
  /// with zero bytes; a negative Value is taken as 0. The position stays
  /// within the new size.
  void SetSize(std::int64_t Value);

 private:
  std::vector<std::uint8_t, TWipingAllocator<std::uint8_t>> FData;
  std::int64_t FPosition = 0;
};

/// How TFileStream opens its file.
enum class TFileMode : std::uint8_t {
  fmCreate,         ///< create it, or empty an existing one, for reading and writing
  fmOpenRead,       ///< an existing file, for reading
  fmOpenWrite,      ///< an existing file, for writing
  fmOpenReadWrite,  ///< an existing file, for reading and writing
};

/// A stream over a file it opens and closes itself. Every failure the system
/// reports, opening included (a folder is refused), raises EInOutError
/// naming the file.
class TWOFISH_API TFileStream : public TStream {
 public:
  /// Opens FileName as Mode says.
  TFileStream(const std::string& FileName, TFileMode Mode);
  /// Closes the file.
  ~TFileStream() override;
  /// One stream, one open file.
  TFileStream(const TFileStream&) = delete;
  /// One stream, one open file.
  TFileStream& operator=(const TFileStream&) = delete;

  /// The file's size now.
  std::int64_t Size() override;
  /// The file offset.
  std::int64_t Position() override;
  /// Moves the file offset.
  void SetPosition(std::int64_t Value) override;
  /// Reads Count bytes, fewer only at the end of the file.
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  /// Writes all Count bytes, or raises.
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;

  /// The name the file was opened by.
  const std::string& FileName() const noexcept { return FFileName; }

 private:
  std::string FFileName;
  int FHandle = -1;
};

}  // namespace Twofish::Platform
