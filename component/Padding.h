// The pad every message ciphertext carries, and the rules for taking it off,
// in one place for the component's streams, files and strings and for the
// pad check it offers.
//
// A message of n bytes gains p = 16 - n mod 16 bytes of value p (1 to 16), so
// its ciphertext is a whole, non-zero number of blocks, and the pad lies in
// the last block. Streams and files cut the ciphertext into pieces of 4096
// bytes, the final one 1 to 4096 bytes, so that it still holds the pad.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace Twofish::Padding {

inline constexpr std::int32_t BlockSize = 16;

// p for a message of N bytes.
constexpr std::int32_t PadLength(std::int64_t N) { return BlockSize - static_cast<std::int32_t>(N % BlockSize); }

// The size of the final piece of a well-formed ciphertext of Size bytes.
constexpr std::int32_t FinalPieceSize(std::int64_t Size, std::int32_t Piece) {
  return static_cast<std::int32_t>(Size - Piece * ((Size - 1) / Piece));
}

// Streams and files drop as many bytes as the last one says, which is an
// error only past the start of the final piece.
constexpr bool StreamStripFits(std::uint8_t Last, std::int32_t Count) { return Last <= Count; }

// Strings drop 1 to 16 bytes as the last one says, and one byte for any other
// value, without an error.
constexpr std::size_t StringStripCount(std::uint8_t Last) {
  return Last >= 1 && Last <= BlockSize ? Last : 1;
}

// Whether a decrypted last block ends in a whole pad: its last byte p is 1 to
// 16 and the p bytes before the end all hold p. Every byte is looked at, so
// the time does not tell how much of the pad matched.
constexpr bool EndsInPad(std::span<const std::uint8_t, BlockSize> Block) {
  const std::uint8_t P = Block[BlockSize - 1];
  std::uint8_t Difference = 0;
  for (std::int32_t i = 0; i < BlockSize; ++i) {
    const std::uint8_t InPad = BlockSize - i <= P ? 0xFF : 0x00;
    Difference |= static_cast<std::uint8_t>((Block[static_cast<std::size_t>(i)] ^ P) & InPad);
  }
  return P >= 1 && P <= BlockSize && Difference == 0;
}

}  // namespace Twofish::Padding
