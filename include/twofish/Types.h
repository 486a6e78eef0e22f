/// @file
/// The component's value types: its three enumerations and the 16-byte block.
#pragma once

#include <array>
#include <cstdint>

namespace Twofish {

/// The chaining mode of TTwofish.
enum class TCipherMode : std::uint8_t {
  ECB,  ///< each block on its own: equal blocks give equal ciphertext; no IV
  CBC,  ///< each plaintext block XORed with the previous ciphertext block (the IV first)
  CFB,  ///< full 16-byte cipher feedback: the keystream is the encrypted previous ciphertext block
  OFB,  ///< output feedback: the keystream is the IV encrypted again and again
};

/// The key size of TTwofish, taken when a key is loaded.
enum class TKeySize : std::uint8_t {
  Small128,  ///< 128 bits: the key's first 16 bytes count
  Med192,    ///< 192 bits: the first 24
  Large256,  ///< 256 bits: the first 32
};

/// How EncryptString and DecryptString exchange ciphertext.
enum class TStringMode : std::uint8_t {
  smEncode,  ///< as printable text (EncodeString's form), for text files and databases
  smNormal,  ///< as the raw ciphertext bytes
};

/// One 16-byte cipher block, byte 0 first.
using TBlock = std::array<std::uint8_t, 16>;

}  // namespace Twofish
