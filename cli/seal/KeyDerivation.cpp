/*
 * Derives every key and MAC of the format from the master key, each under its own label, so that
 * none can stand in for another. Hmac is the base: Hkdf is two calls of it, and HeaderMac and
 * PayloadKey build on Hkdf. Intermediate keys live in wiping types and leave no copy behind on
 * return.
 */
#include "cli/seal/KeyDerivation.h"

#include <algorithm>
#include <string>

#include <sodium.h>

#include "cli/Failures.h"
#include "cli/seal/Argon2Memory.h"

namespace Twofish::Cli::Seal {

namespace {

TBytes Label(std::string_view Text) { return {reinterpret_cast<const std::uint8_t*>(Text.data()), Text.size()}; }

// libsodium's functions are safe from many threads once it is set up.
void RequireSodium() {
  // A repeated call returns 1, not an error, so each entry point can ask for itself.
  if (sodium_init() < 0) throw EFailure("cannot set up libsodium");
}

}  // namespace

void Hmac(TBytes Key, std::initializer_list<TBytes> Parts, std::span<std::uint8_t, 32> Out) {
  RequireSodium();
  // libsodium takes no null pointer, even for no bytes.
  static constexpr std::uint8_t None = 0;
  crypto_auth_hmacsha256_state State;
  crypto_auth_hmacsha256_init(&State, Key.empty() ? &None : Key.data(), Key.size());
  for (const TBytes Part : Parts)
    if (!Part.empty()) crypto_auth_hmacsha256_update(&State, Part.data(), Part.size());
  crypto_auth_hmacsha256_final(&State, Out.data());
  // The state is derived from the key, so it is wiped like one.
  sodium_memzero(&State, sizeof State);
}

void Hkdf(TBytes Ikm, TBytes Salt, std::string_view Info, TKey& Out) {
  // An empty salt is HMAC's all-zero key of the hash's length, as RFC 5869 asks.
  TKey Prk;
  // Extract: the salt is the HMAC key and the input key material is the message, not the other way
  // round.
  Hmac(Salt, {Ikm}, *Prk);
  // Expand: the first block is the HMAC of Info and the byte 1. It already gives 32 bytes, so no
  // second block follows.
  const std::uint8_t Counter = 1;
  Hmac(*Prk, {Label(Info), TBytes(&Counter, 1)}, *Out);
}

std::array<std::uint8_t, KeyIdSize> KeyId(const TKey& Master) {
  TSecretBytes<32> Full;
  Hmac(*Master, {Label(KeyIdLabel)}, *Full);
  std::array<std::uint8_t, KeyIdSize> Id{};
  std::copy_n(Full->begin(), KeyIdSize, Id.begin());
  return Id;
}

std::array<std::uint8_t, MacSize> HeaderMac(const TKey& Master, const THeaderBytes& Header) {
  TKey MacKey;
  Hkdf(*Master, {}, HeaderLabel, MacKey);
  std::array<std::uint8_t, MacSize> Mac{};
  Hmac(*MacKey, {Header.Covered()}, Mac);
  return Mac;
}

// The nonce as salt gives each file its own key even under one key file. Chunk nonces depend only
// on position, so they would otherwise repeat under the same key.
void PayloadKey(const TKey& Master, std::span<const std::uint8_t, NonceSize> Nonce, TKey& Out) {
  Hkdf(*Master, Nonce, PayloadLabel, Out);
}

void Argon2id(TBytes Passphrase, std::span<const std::uint8_t, SaltSize> Salt, const TArgon2Params& Params,
              TKey& Out) {
  RequireSodium();
  static_assert(crypto_pwhash_SALTBYTES == SaltSize);
  // Widened before multiplying: 4194304 KiB is 2^32 bytes, which would wrap to 0 in 32 bits.
  const unsigned long long MemoryBytes = static_cast<unsigned long long>(Params.MemoryKiB) * 1024;
  int Result = 0;
  {
    // The inner block ends the marking as soon as libsodium returns, before any failure is raised.
    const TArgon2MemoryWipe Wipe;
    Result = crypto_pwhash(Out->data(), Out->size(), reinterpret_cast<const char*>(Passphrase.data()),
                           Passphrase.size(), Salt.data(), Params.Passes, static_cast<std::size_t>(MemoryBytes),
                           crypto_pwhash_ALG_ARGON2ID13);
  }
  if (Result != 0)
    throw EFailure("cannot derive the key from the passphrase: Argon2id could not have its " +
                   std::to_string(Params.MemoryKiB / 1024) + " MiB of memory");
}

void RandomBytes(std::span<std::uint8_t> Out) {
  RequireSodium();
  randombytes_buf(Out.data(), Out.size());
}

bool SameMac(std::span<const std::uint8_t, MacSize> A, std::span<const std::uint8_t, MacSize> B) {
  // crypto_verify_32 returns 0 for equal and -1 for different.
  return crypto_verify_32(A.data(), B.data()) == 0;
}

}  // namespace Twofish::Cli::Seal
