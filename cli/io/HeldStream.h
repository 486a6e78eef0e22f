// Passes writes on to another stream one write late: the last one is held
// until Release, so that a decrypted final piece reaches the output only
// once its pad has passed. Each write goes on whole, as one write, so the
// output sees the pieces it would have seen without the hold.
#pragma once

#include <array>
#include <cstdint>

#include <twofish/Twofish.h>

namespace Twofish::Cli {

class THeldStream : public TStream {
 public:
  // The largest write held: a piece and its pad.
  static constexpr std::int32_t Capacity = TTwofish::PieceSize + 16;

  explicit THeldStream(TStream& Inner) : FInner(Inner) {}
  // The held bytes are plaintext.
  ~THeldStream() override;
  THeldStream(const THeldStream&) = delete;
  THeldStream& operator=(const THeldStream&) = delete;

  std::int64_t Size() override { return FInner.Size(); }
  std::int64_t Position() override { return FInner.Position(); }
  void SetPosition(std::int64_t Value) override { FInner.SetPosition(Value); }
  std::int32_t Read(void* Buffer, std::int32_t Count) override { return FInner.Read(Buffer, Count); }
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;

  // Writes what is held; the stream holds nothing afterwards.
  void Release();

 private:
  TStream& FInner;
  std::array<std::uint8_t, Capacity> FHeld{};
  std::int32_t FCount = 0;
  bool FHolding = false;
};

}  // namespace Twofish::Cli
