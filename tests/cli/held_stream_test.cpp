// Holding the last piece back: the inner stream sees the same writes, whole
// and in order, one write late, and the held one only on Release.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "cli/commands/PadCheck.h"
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

// Final pieces of 16 and 32 bytes: the pad is valid only when all its p bytes
// hold p, with p from 1 to 16 and within the piece.
TEST(PadCheck, OnlyTheComponentsPadPasses) {
  struct TCase {
    std::vector<std::uint8_t> Tail;  // the last bytes of the piece; the rest is 0xAA
    std::int32_t Count;
    bool Valid;
  };
  const TCase Cases[] = {
      {{1}, 16, true},
      {{2, 2}, 16, true},
      {{3, 2}, 16, false},
      {{0}, 16, false},
      {{17}, 32, false},
      {Filled(16, 16), 16, true},
      {Filled(16, 16), 32, true},
      {[] { auto T = Filled(16, 16); T[0] = 15; return T; }(), 32, false},
      {{5, 5, 5, 5}, 16, false},
  };
  for (const auto& C : Cases) {
    std::vector<std::uint8_t> Buffer(4113, 0xAA);
    std::copy(C.Tail.begin(), C.Tail.end(), Buffer.begin() + C.Count - static_cast<std::int32_t>(C.Tail.size()));
    EXPECT_EQ(Twofish::Cli::PadIntact(Buffer, C.Count), C.Valid)
        << "last byte " << int(C.Tail.back()) << ", tail of " << C.Tail.size() << ", piece of " << C.Count;
  }
}

TEST(PadCheck, TheFinalPieceIsCutAsTheStreamOperationsCutIt) {
  const std::pair<std::int64_t, std::int32_t> Cases[] = {{16, 16}, {4096, 4096}, {4112, 16}, {8192, 4096}, {10016, 1824}};
  for (const auto& [Total, Final] : Cases) EXPECT_EQ(Twofish::Cli::FinalPieceSize(Total), Final) << Total;
}

}  // namespace
