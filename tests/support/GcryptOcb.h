// OCB with Twofish as libgcrypt computes it, for the differential test and
// the vector generator. libgcrypt has no 192-bit Twofish and takes nonces of
// 8 to 15 bytes only; Supported says which cases it can speak to.
#pragma once

#include <gcrypt.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace Twofish::Test::Gcrypt {

using Bytes = std::vector<std::uint8_t>;
using In = std::span<const std::uint8_t>;

inline bool OcbSupported(std::size_t KeyBytes, std::size_t NonceBytes) {
  return KeyBytes != 24 && NonceBytes >= 8 && NonceBytes <= 15;
}

inline void Check(gcry_error_t e, const char* What) {
  if (e != 0) throw std::runtime_error(std::string("libgcrypt ") + What + ": " + gcry_strerror(e));
}

// The ciphertext, then the 16-byte tag.
inline Bytes OcbSeal(In Key, In Nonce, In Ad, In Plain) {
  gcry_cipher_hd_t h = nullptr;
  Check(gcry_cipher_open(&h, Key.size() == 16 ? GCRY_CIPHER_TWOFISH128 : GCRY_CIPHER_TWOFISH, GCRY_CIPHER_MODE_OCB, 0),
        "open");
  Bytes out(Plain.size() + 16);
  try {
    Check(gcry_cipher_setkey(h, Key.data(), Key.size()), "setkey");
    Check(gcry_cipher_setiv(h, Nonce.data(), Nonce.size()), "setiv");
    Check(gcry_cipher_authenticate(h, Ad.data(), Ad.size()), "authenticate");
    Check(gcry_cipher_final(h), "final");
    Check(gcry_cipher_encrypt(h, out.data(), Plain.size(), Plain.data(), Plain.size()), "encrypt");
    Check(gcry_cipher_gettag(h, out.data() + Plain.size(), 16), "gettag");
  } catch (...) {
    gcry_cipher_close(h);
    throw;
  }
  gcry_cipher_close(h);
  return out;
}

}  // namespace Twofish::Test::Gcrypt
