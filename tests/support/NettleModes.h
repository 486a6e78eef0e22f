// CTR, GCM, CMAC and XTS with Twofish as nettle computes them: the independent
// library the differential tests and the vector generator hold the modes to.
#pragma once

#include <nettle/cmac.h>
#include <nettle/ctr.h>
#include <nettle/gcm.h>
#include <nettle/twofish.h>
#include <nettle/xts.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Twofish::Test::Nettle {

using Bytes = std::vector<std::uint8_t>;
using In = std::span<const std::uint8_t>;

inline twofish_ctx Keyed(In Key) {
  twofish_ctx c;
  twofish_set_key(&c, Key.size(), Key.data());
  return c;
}

// Fits twofish_encrypt to the untyped context of nettle's cipher callback, so that the mode
// functions below can call it; Ctx must point to a twofish_ctx.
inline void Encrypt(const void* Ctx, std::size_t Length, std::uint8_t* Dst, const std::uint8_t* Src) {
  twofish_encrypt(static_cast<const twofish_ctx*>(Ctx), Length, Dst, Src);
}

// Counter is the whole first counter block and must be exactly 16 bytes: fewer would leave the end
// of ctr unset, more would overrun it. ctr_crypt advances the counter in place, hence the local
// copy.
inline Bytes Ctr(In Key, In Counter, In Data) {
  const twofish_ctx c = Keyed(Key);
  std::uint8_t ctr[16];
  std::copy(Counter.begin(), Counter.end(), ctr);
  Bytes out(Data.size());
  if (!Data.empty()) ctr_crypt(&c, Encrypt, 16, ctr, Data.size(), out.data(), Data.data());
  return out;
}

// The ciphertext, then the tag.
inline Bytes GcmSeal(In Key, In Nonce, In Ad, In Plain) {
  // The order matters: hash key, nonce, associated data, plaintext, then the digest, which closes
  // the message. With 20 bytes of plaintext, out has 36 bytes and the tag starts at offset 20.
  const twofish_ctx c = Keyed(Key);
  gcm_key hk;
  gcm_ctx g;
  gcm_set_key(&hk, &c, Encrypt);
  gcm_set_iv(&g, &hk, Nonce.size(), Nonce.data());
  if (!Ad.empty()) gcm_update(&g, &hk, Ad.size(), Ad.data());
  Bytes out(Plain.size() + 16);
  if (!Plain.empty()) gcm_encrypt(&g, &hk, &c, Encrypt, Plain.size(), out.data(), Plain.data());
  gcm_digest(&g, &hk, &c, Encrypt, 16, out.data() + Plain.size());
  return out;
}

// The first counter block a nonce gives.
inline std::array<std::uint8_t, 16> GcmFirstCounter(In Key, In Nonce) {
  // Stops once the nonce is set, when g.iv holds the block wanted. A 12-byte nonce gives itself
  // followed by 00 00 00 01; other lengths go through GHASH.
  const twofish_ctx c = Keyed(Key);
  gcm_key hk;
  gcm_ctx g;
  gcm_set_key(&hk, &c, Encrypt);
  gcm_set_iv(&g, &hk, Nonce.size(), Nonce.data());
  std::array<std::uint8_t, 16> j0;
  std::copy(g.iv.b, g.iv.b + 16, j0.begin());
  return j0;
}

// The key part k and the running state m are separate in nettle. An empty message skips the update
// but still has a tag, since the digest pads the last block.
inline std::array<std::uint8_t, 16> Cmac(In Key, In Message) {
  const twofish_ctx c = Keyed(Key);
  cmac128_key k;
  cmac128_ctx m;
  cmac128_set_key(&k, &c, Encrypt);
  cmac128_init(&m);
  if (!Message.empty()) cmac128_update(&m, &c, Encrypt, Message.size(), Message.data());
  std::array<std::uint8_t, 16> tag;
  cmac128_digest(&m, &k, &c, Encrypt, 16, tag.data());
  return tag;
}

// Used for the data blocks of XTS decryption only; the tweak is encrypted in both directions, so
// that call takes Encrypt as well.
inline void Decrypt(const void* Ctx, std::size_t Length, std::uint8_t* Dst, const std::uint8_t* Src) {
  twofish_decrypt(static_cast<const twofish_ctx*>(Ctx), Length, Dst, Src);
}

// Key: the data key, then the tweak key, of equal length. In: 16 bytes or more.
inline Bytes Xts(bool Encrypting, In Key, In Tweak, In Data) {
  // A 64-byte key splits into bytes 0 to 31 for the data and 32 to 63 for the tweak.
  const std::size_t half = Key.size() / 2;
  const twofish_ctx data = Keyed(Key.first(half)), tweak = Keyed(Key.subspan(half));
  Bytes out(Data.size());
  if (Encrypting)
    xts_encrypt_message(&data, &tweak, Encrypt, Tweak.data(), Data.size(), out.data(), Data.data());
  else
    xts_decrypt_message(&data, &tweak, Decrypt, Encrypt, Tweak.data(), Data.size(), out.data(), Data.data());
  return out;
}

}  // namespace Twofish::Test::Nettle
