// Streams: the abstract byte stream the component reads and writes, and the
// ready-made memory and file streams.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <twofish/Export.h>
#include <twofish/WipingAllocator.h>

namespace Twofish::Platform {

class TWOFISH_API TStream {
 public:
  virtual ~TStream() = default;
  virtual std::int64_t Size() = 0;
  virtual std::int64_t Position() = 0;
  virtual void SetPosition(std::int64_t Value) = 0;
  // Both return the number of bytes moved.
  virtual std::int32_t Read(void* Buffer, std::int32_t Count) = 0;
  virtual std::int32_t Write(const void* Buffer, std::int32_t Count) = 0;
};

// A growable stream in memory; writing past the end extends it. Memory it
// lets go of, as it grows, shrinks or is destroyed, is wiped first.
class TWOFISH_API TMemoryStream : public TStream {
 public:
  std::int64_t Size() override;
  std::int64_t Position() override;
  void SetPosition(std::int64_t Value) override;
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;

  std::uint8_t* Memory() noexcept { return FData.data(); }
  void SetSize(std::int64_t Value);

 private:
  std::vector<std::uint8_t, TWipingAllocator<std::uint8_t>> FData;
  std::int64_t FPosition = 0;
};

enum class TFileMode : std::uint8_t { fmCreate, fmOpenRead, fmOpenWrite, fmOpenReadWrite };

// A stream over an open file; failures raise EInOutError.
class TWOFISH_API TFileStream : public TStream {
 public:
  TFileStream(const std::string& FileName, TFileMode Mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  std::int64_t Size() override;
  std::int64_t Position() override;
  void SetPosition(std::int64_t Value) override;
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;

  const std::string& FileName() const noexcept { return FFileName; }

 private:
  std::string FFileName;
  int FHandle = -1;
};

}  // namespace Twofish::Platform
