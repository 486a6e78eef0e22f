// The sealed-file format made from its description with libgcrypt alone
// (its Argon2id, HMAC-SHA-256 and Twofish in GCM), with nothing of the
// command's code: the tests' second opinion on every byte.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <gcrypt.h>

namespace Twofish::Test::SealModel {

using TBytes = std::vector<std::uint8_t>;

// Plaintext bytes in a full chunk. Sealed, such a chunk takes Chunk + Tag = 65552 bytes, the
// stride a reader must use.
inline constexpr std::size_t Chunk = 65536;
inline constexpr std::size_t Tag = 16;

// Call once before the rest.
inline void Start() {
  // The version check also initialises libgcrypt, so it has to come before the control call and
  // every other use of the library.
  if (!gcry_check_version(GCRYPT_VERSION)) throw std::runtime_error("libgcrypt version");
  gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
}

inline void Check(gcry_error_t Error, const char* What) {
  if (Error != 0) throw std::runtime_error(std::string(What) + ": " + gcry_strerror(Error));
}

inline TBytes Text(const char* Label) { return TBytes(Label, Label + std::strlen(Label)); }

inline TBytes Hmac(const TBytes& Key, const TBytes& Data) {
  gcry_mac_hd_t H;
  Check(gcry_mac_open(&H, GCRY_MAC_HMAC_SHA256, 0, nullptr), "mac open");
  Check(gcry_mac_setkey(H, Key.data(), Key.size()), "mac key");
  Check(gcry_mac_write(H, Data.data(), Data.size()), "mac write");
  TBytes Out(32);
  // In and out: gcry_mac_read takes the room in Out here and writes back the length it used.
  std::size_t Size = Out.size();
  Check(gcry_mac_read(H, Out.data(), &Size), "mac read");
  gcry_mac_close(H);
  return Out;
}

// RFC 5869 with L = 32; no salt is a salt of 32 zero bytes.
inline TBytes Hkdf(const TBytes& Ikm, TBytes Salt, const char* Info) {
  if (Salt.empty()) Salt.assign(32, 0);
  // Extract: the salt is the HMAC key and the input secret is the data, not the other way round.
  const TBytes Prk = Hmac(Salt, Ikm);
  TBytes Block = Text(Info);
  // The block counter. 32 bytes are exactly one HMAC-SHA-256 output, so expansion stops at block 1
  // and needs no loop.
  Block.push_back(1);
  return Hmac(Prk, Block);
}

inline TBytes Argon2id(const std::string& Passphrase, const TBytes& Salt, unsigned long Passes, unsigned long MemoryKiB,
                unsigned long Lanes) {
  // The order is fixed by libgcrypt: output length, passes, memory, lanes. The 32 must agree with
  // the size of Out below.
  const unsigned long Params[4] = {32, Passes, MemoryKiB, Lanes};
  gcry_kdf_hd_t H;
  Check(gcry_kdf_open(&H, GCRY_KDF_ARGON2, GCRY_KDF_ARGON2ID, Params, 4, Passphrase.data(), Passphrase.size(),
                      Salt.data(), Salt.size(), nullptr, 0, nullptr, 0),
        "argon2 open");
  Check(gcry_kdf_compute(H, nullptr), "argon2");
  TBytes Out(32);
  Check(gcry_kdf_final(H, Out.size(), Out.data()), "argon2 final");
  gcry_kdf_close(H);
  return Out;
}

// Bytes 0 to 10 hold the index, big-endian, and byte 11 the last-chunk flag. Index 258, not last,
// gives 1 in byte 9, 2 in byte 10 and 0 elsewhere. A 64-bit index always fits.
inline TBytes ChunkNonce(std::uint64_t Index, bool Last) {
  TBytes Nonce(12, 0);
  for (int i = 10; i >= 0 && Index != 0; --i, Index >>= 8) Nonce[static_cast<std::size_t>(i)] = Index & 0xFF;
  Nonce[11] = Last ? 1 : 0;
  return Nonce;
}

// Returns an open handle that the caller must close.
inline gcry_cipher_hd_t Gcm(const TBytes& Key, const TBytes& Nonce) {
  gcry_cipher_hd_t H;
  Check(gcry_cipher_open(&H, GCRY_CIPHER_TWOFISH, GCRY_CIPHER_MODE_GCM, 0), "gcm open");
  Check(gcry_cipher_setkey(H, Key.data(), Key.size()), "gcm key");
  Check(gcry_cipher_setiv(H, Nonce.data(), Nonce.size()), "gcm nonce");
  return H;
}

// Chunk Index sealed, appended to Out.
inline void SealChunk(const TBytes& Key, std::uint64_t Index, bool Last, const std::uint8_t* Plain, std::size_t Size,
               TBytes& Out) {
  gcry_cipher_hd_t H = Gcm(Key, ChunkNonce(Index, Last));
  const std::size_t At = Out.size();
  // Grown before any pointer into Out is taken, since resize may move the data. Ciphertext starts
  // at At, the tag at At + Size; an empty chunk is a tag alone.
  Out.resize(At + Size + Tag);
  Check(gcry_cipher_final(H), "gcm final");
  if (Size > 0) Check(gcry_cipher_encrypt(H, Out.data() + At, Size, Plain, Size), "gcm encrypt");
  Check(gcry_cipher_gettag(H, Out.data() + At + Size, Tag), "gcm tag");
  gcry_cipher_close(H);
}

// Chunk Index opened, appended to Out; false when its tag does not match.
inline bool OpenChunk(const TBytes& Key, std::uint64_t Index, bool Last, const std::uint8_t* Sealed, std::size_t Size,
               TBytes& Out) {
  gcry_cipher_hd_t H = Gcm(Key, ChunkNonce(Index, Last));
  // Size counts the tag, so the caller must ensure Size >= Tag or this wraps round.
  const std::size_t Plain = Size - Tag;
  const std::size_t At = Out.size();
  Out.resize(At + Plain);
  Check(gcry_cipher_final(H), "gcm final");
  if (Plain > 0) Check(gcry_cipher_decrypt(H, Out.data() + At, Plain, Sealed, Plain), "gcm decrypt");
  // The tag is checked after decryption: on false, Out already holds the unverified bytes and the
  // caller must discard them. A wrong Index or Last changes the nonce and so fails here too.
  const bool Good = gcry_cipher_checktag(H, Sealed + Plain, Tag) == 0;
  gcry_cipher_close(H);
  return Good;
}

// The whole payload under Key, as seal lays it out.
inline TBytes SealPayload(const TBytes& Key, const TBytes& Plain) {
  TBytes Out;
  std::size_t From = 0;
  std::uint64_t Index = 0;
  // The body runs once even for empty input, giving one empty last chunk. 65536 bytes give one
  // full last chunk; 65537 give a full chunk and a last one of 1 byte.
  do {
    const std::size_t Size = std::min(Chunk, Plain.size() - From);
    SealChunk(Key, Index++, From + Size == Plain.size(), Plain.data() + From, Size, Out);
    From += Size;
  } while (From < Plain.size());
  return Out;
}

}  // namespace Twofish::Test::SealModel
