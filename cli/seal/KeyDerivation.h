// From the master key K to the keys that are used, and from a passphrase to
// K: HMAC-SHA-256 and Argon2id from libsodium, and HKDF-SHA-256 (RFC 5869)
// made of two HMACs.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "cli/seal/Format.h"
#include "cli/seal/Wiped.h"

namespace Twofish::Cli::Seal {

using TBytes = std::span<const std::uint8_t>;

// HMAC-SHA-256 of the parts, one after the other, under Key.
void Hmac(TBytes Key, std::initializer_list<TBytes> Parts, std::span<std::uint8_t, 32> Out);

// HKDF-SHA-256 with an output of 32 bytes: one block of the expansion.
void Hkdf(TBytes Ikm, TBytes Salt, std::string_view Info, TKey& Out);

// The labels, as ASCII bytes without a terminator.
inline constexpr std::string_view HeaderLabel = "twofish-seal header";
inline constexpr std::string_view PayloadLabel = "twofish-seal payload";
inline constexpr std::string_view KeyIdLabel = "twofish-seal key id";

// The first 8 bytes of HMAC(K, "twofish-seal key id").
std::array<std::uint8_t, KeyIdSize> KeyId(const TKey& Master);

// The header's MAC under HKDF(K, no salt, "twofish-seal header").
std::array<std::uint8_t, MacSize> HeaderMac(const TKey& Master, const THeaderBytes& Header);

// The key of every chunk: HKDF(K, the header's nonce, "twofish-seal payload").
void PayloadKey(const TKey& Master, std::span<const std::uint8_t, NonceSize> Nonce, TKey& Out);

// K from a passphrase: Argon2id, version 0x13, no secret and no associated
// data. Raises when the memory cannot be had. The memory the derivation
// used is wiped before it goes back to the system.
void Argon2id(TBytes Passphrase, std::span<const std::uint8_t, SaltSize> Salt, const TArgon2Params& Params,
              TKey& Out);

void RandomBytes(std::span<std::uint8_t> Out);

// Compares in time that does not depend on the bytes.
bool SameMac(std::span<const std::uint8_t, MacSize> A, std::span<const std::uint8_t, MacSize> B);

}  // namespace Twofish::Cli::Seal
