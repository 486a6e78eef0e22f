// Holding the last piece back: the inner stream sees the same writes, whole
// and in order, one write late, and the held one only on Release.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "cli/io/HeldStream.h"

namespace {

using Twofish::Cli::THeldStream;

// Keeps each write apart, so a split write would show.
class TRecordingStream : public Twofish::TStream {
 public:
  std::vector<std::vector<std::uint8_t>> Writes;
  std::int64_t Size() override { return 0; }
  std::int64_t Position() override { return 0; }
  void SetPosition(std::int64_t) override {}
  std::int32_t Read(void*, std::int32_t) override { return 0; }
  std::int32_t Write(const void* Buffer, std::int32_t Count) override {
    const auto* Bytes = static_cast<const std::uint8_t*>(Buffer);
    Writes.emplace_back(Bytes, Bytes + Count);
    return Count;
  }
};

std::vector<std::uint8_t> Filled(std::size_t Size, std::uint8_t Value) { return std::vector<std::uint8_t>(Size, Value); }

TEST(HeldStream, PassesWritesOnWholeOneLateAndTheLastOnlyOnRelease) {
  TRecordingStream Inner;
  THeldStream Held(Inner);
  const std::vector<std::vector<std::uint8_t>> Pieces{Filled(4096, 1), Filled(4096, 2), Filled(1824, 3)};
  for (std::size_t i = 0; i < Pieces.size(); ++i) {
    Held.Write(Pieces[i].data(), static_cast<std::int32_t>(Pieces[i].size()));
    ASSERT_EQ(Inner.Writes.size(), i) << "after write " << i;
  }
  Held.Release();
  EXPECT_EQ(Inner.Writes, Pieces);
  Held.Release();
  EXPECT_EQ(Inner.Writes.size(), Pieces.size()) << "a second Release wrote again";
}

TEST(HeldStream, ALastPieceNeverReleasedNeverArrives) {
  TRecordingStream Inner;
  {
    THeldStream Held(Inner);
    const auto Piece = Filled(4096, 7);
    Held.Write(Piece.data(), 4096);
    Held.Write(Piece.data(), 100);
  }
  ASSERT_EQ(Inner.Writes.size(), 1u);
  EXPECT_EQ(Inner.Writes[0].size(), 4096u);
}

}  // namespace
