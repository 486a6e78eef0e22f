// A read-only stream over bytes already in memory. It carries the last piece
// of a pipe, whose size is known only once it has been read, into the
// component's own stream operation, which pads or strips it.
#pragma once

#include <cstdint>
#include <span>

#include <twofish/Twofish.h>

namespace Twofish::Cli {

class TSpanStream : public TStream {
 public:
  explicit TSpanStream(std::span<const std::uint8_t> Data) : FData(Data) {}

  std::int64_t Size() override { return static_cast<std::int64_t>(FData.size()); }
  std::int64_t Position() override { return FPosition; }
  void SetPosition(std::int64_t Value) override;
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;

 private:
  std::span<const std::uint8_t> FData;
  std::int64_t FPosition = 0;
};

// A stream that takes every write and keeps nothing: the MAC needs only the
// chain that encrypting leaves behind, not the ciphertext.
class TNullStream : public TStream {
 public:
  std::int64_t Size() override { return 0; }
  std::int64_t Position() override { return 0; }
  void SetPosition(std::int64_t) override {}
  std::int32_t Read(void*, std::int32_t) override { return 0; }
  std::int32_t Write(const void*, std::int32_t Count) override { return Count; }
};

}  // namespace Twofish::Cli
