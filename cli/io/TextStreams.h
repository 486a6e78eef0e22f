// The text form as streams, so that --text, encode and decode run in fixed
// memory whatever the input's size. Three bytes make four characters, so
// text cut on group boundaries encodes and decodes piece by piece, through
// the component's EncodeString and DecodeString, to the bytes those give
// for the whole.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include <twofish/Twofish.h>

namespace Twofish::Cli {

// Reads Source without one line break (LF or CR LF) at its very end: the
// last two bytes are held back until the end shows.
class TLineEndTrimmed : public TStream {
 public:
  explicit TLineEndTrimmed(TStream& Source) : FSource(Source) {}
  // What it held may be plaintext.
  ~TLineEndTrimmed() override;
  TLineEndTrimmed(const TLineEndTrimmed&) = delete;
  TLineEndTrimmed& operator=(const TLineEndTrimmed&) = delete;

  std::int64_t Size() override;
  std::int64_t Position() override { return FPosition; }
  void SetPosition(std::int64_t Value) override;
  // Fills the whole count unless the end comes first.
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;

 private:
  static constexpr std::size_t Chunk = 1 << 16;
  std::size_t Available() const noexcept;
  void Refill();

  TStream& FSource;
  std::array<std::uint8_t, Chunk> FData{};
  std::size_t FAt = 0;
  std::size_t FHave = 0;
  bool FEnd = false;
  std::int64_t FPosition = 0;
};

// Reads the text form from Source (one final line break dropped) as the
// bytes it stands for. A character outside the alphabet raises EFailure
// naming it and its position, where DecodeString would read zero bits.
class TTextDecodeStream : public TStream {
 public:
  // Hint follows the message of a bad character.
  explicit TTextDecodeStream(TStream& Source, std::string Hint = {}) : FText(Source), FHint(std::move(Hint)) {}

  std::int64_t Size() override;
  std::int64_t Position() override { return FPosition; }
  void SetPosition(std::int64_t Value) override;
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;

 private:
  // A multiple of four characters.
  static constexpr std::size_t Chunk = 1 << 16;
  void Refill();

  TLineEndTrimmed FText;
  std::string FHint;
  std::array<char, Chunk + 4> FChars{};
  std::size_t FLeft = 0;  // characters of an unfinished group, at the start
  std::int64_t FChecked = 0;
  bool FEnd = false;
  std::string FBytes;
  std::size_t FBytesAt = 0;
  std::int64_t FPosition = 0;
};

// Writes the text form of what is written to it to Dest; Finish writes the
// last group and a line break.
class TTextEncodeStream : public TStream {
 public:
  explicit TTextEncodeStream(TStream& Dest) : FDest(Dest) {}

  std::int64_t Size() override;
  std::int64_t Position() override { return FPosition; }
  void SetPosition(std::int64_t Value) override;
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;

  void Finish();

 private:
  // A multiple of three bytes.
  static constexpr std::size_t Chunk = 3 << 14;
  void Flush();

  TStream& FDest;
  std::array<std::uint8_t, Chunk> FData{};
  std::size_t FHave = 0;
  std::int64_t FPosition = 0;
};

}  // namespace Twofish::Cli
