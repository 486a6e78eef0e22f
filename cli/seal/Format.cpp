/*
 * Turns a header into the exact bytes of the file and builds the nonce of each chunk. Integers are
 * laid down byte by byte, so the result is the same on any machine.
 */
#include "cli/seal/Format.h"

#include <algorithm>

namespace Twofish::Cli::Seal {

std::size_t HeaderSize(TKeyKind Kind) noexcept {
  return Kind == TKeyKind::Passphrase ? PassphraseHeaderSize : KeyFileHeaderSize;
}

// Fills from the last byte back: 262144 (0x00040000) becomes 00 04 00 00.
void PutBigEndian32(std::uint8_t* To, std::uint32_t Value) noexcept {
  for (int i = 3; i >= 0; --i, Value >>= 8) To[i] = static_cast<std::uint8_t>(Value);
}

std::uint32_t GetBigEndian32(const std::uint8_t* From) noexcept {
  std::uint32_t Value = 0;
  for (int i = 0; i < 4; ++i) Value = Value << 8 | From[i];
  return Value;
}

THeaderBytes EncodeHeader(const THeader& Header) {
  THeaderBytes Out;
  std::uint8_t* At = Out.Bytes.data();
  At = std::copy(Magic.begin(), Magic.end(), At);
  *At++ = static_cast<std::uint8_t>(Header.Kind);
  if (Header.Kind == TKeyKind::Passphrase) {
    PutBigEndian32(At, Header.Argon2.Passes);
    PutBigEndian32(At + 4, Header.Argon2.MemoryKiB);
    At[8] = Header.Argon2.Lanes;
    At = std::copy(Header.Salt.begin(), Header.Salt.end(), At + 9);
  } else {
    At = std::copy(Header.KeyId.begin(), Header.KeyId.end(), At);
  }
  At = std::copy(Header.Nonce.begin(), Header.Nonce.end(), At);
  At = std::copy(Header.Mac.begin(), Header.Mac.end(), At);
  // Comes to 90 for a passphrase and 73 for a key file. Covered() counts back from it, so a header
  // can be encoded before its MAC is known.
  Out.Size = static_cast<std::size_t>(At - Out.Bytes.data());
  return Out;
}

std::array<std::uint8_t, ChunkNonceSize> ChunkNonce(std::uint64_t Index, bool Last) noexcept {
  std::array<std::uint8_t, ChunkNonceSize> Nonce{};
  // The index fills bytes 3 to 10 and bytes 0 to 2 stay zero. Index 258 as the last chunk ends in
  // 01 02 01.
  for (int i = 10; i >= 3; --i, Index >>= 8) Nonce[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(Index);
  Nonce[11] = Last ? 1 : 0;
  return Nonce;
}

}  // namespace Twofish::Cli::Seal
