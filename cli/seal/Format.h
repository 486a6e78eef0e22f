// The sealed file's layout: a header naming how the master key is found,
// then the plaintext in chunks that are each sealed with TGcm. The fields
// and their order are written down in docs/sealed-format.md.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Twofish::Cli::Seal {

// "TWOFISH-SEAL-v1" and a line feed.
inline constexpr std::array<std::uint8_t, 16> Magic = {0x54, 0x57, 0x4F, 0x46, 0x49, 0x53, 0x48, 0x2D,
                                                        0x53, 0x45, 0x41, 0x4C, 0x2D, 0x76, 0x31, 0x0A};
// The part of the magic that every version shares: what comes after it is
// the version number and a line feed.
inline constexpr std::size_t VersionPrefixSize = 14;

enum class TKeyKind : std::uint8_t { Passphrase = 1, KeyFile = 2 };

inline constexpr std::size_t KeySize = 32;
inline constexpr std::size_t SaltSize = 16;
inline constexpr std::size_t NonceSize = 16;
inline constexpr std::size_t KeyIdSize = 8;
inline constexpr std::size_t MacSize = 32;
inline constexpr std::size_t KeyFileHeaderSize = 16 + 1 + KeyIdSize + NonceSize + MacSize;           // 73
inline constexpr std::size_t PassphraseHeaderSize = 16 + 1 + 4 + 4 + 1 + SaltSize + NonceSize + MacSize;  // 90
inline constexpr std::size_t LongestHeader = PassphraseHeaderSize;

inline constexpr std::size_t ChunkSize = 65536;
inline constexpr std::size_t TagSize = 16;
inline constexpr std::size_t SealedChunkSize = ChunkSize + TagSize;
inline constexpr std::size_t ChunkNonceSize = 12;

struct TArgon2Params {
  std::uint32_t Passes = 3;
  std::uint32_t MemoryKiB = 256 * 1024;
  std::uint8_t Lanes = 1;
};

// What seal uses unless asked for more, and the bounds open takes. The upper
// bounds keep a hostile header from making open spend minutes or gigabytes;
// --max-work lifts them, never the lower ones.
inline constexpr TArgon2Params DefaultArgon2{};
inline constexpr std::uint32_t MinPasses = 1;
inline constexpr std::uint32_t MaxPasses = 64;
inline constexpr std::uint32_t MinMemoryKiB = 8;
inline constexpr std::uint32_t MaxMemoryKiB = 4u * 1024 * 1024;

struct THeader {
  TKeyKind Kind = TKeyKind::KeyFile;
  TArgon2Params Argon2;
  std::array<std::uint8_t, SaltSize> Salt{};
  std::array<std::uint8_t, KeyIdSize> KeyId{};
  std::array<std::uint8_t, NonceSize> Nonce{};
  std::array<std::uint8_t, MacSize> Mac{};
};

// A header's bytes as they stand in the file.
struct THeaderBytes {
  std::array<std::uint8_t, LongestHeader> Bytes{};
  std::size_t Size = 0;

  std::span<const std::uint8_t> All() const noexcept { return {Bytes.data(), Size}; }
  // Every byte the MAC covers: all but the MAC itself.
  std::span<const std::uint8_t> Covered() const noexcept { return {Bytes.data(), Size - MacSize}; }
};

std::size_t HeaderSize(TKeyKind Kind) noexcept;
THeaderBytes EncodeHeader(const THeader& Header);

// Chunk i's nonce: i as 11 bytes big-endian, then 1 for the last chunk and 0
// for the others.
std::array<std::uint8_t, ChunkNonceSize> ChunkNonce(std::uint64_t Index, bool Last) noexcept;

// The big-endian integers of the header.
void PutBigEndian32(std::uint8_t* To, std::uint32_t Value) noexcept;
std::uint32_t GetBigEndian32(const std::uint8_t* From) noexcept;

}  // namespace Twofish::Cli::Seal
