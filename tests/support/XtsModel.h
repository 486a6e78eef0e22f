// XTS as IEEE 1619 writes it, for the tests: block by block through the
// core's reference block function, each tweak doubled byte by byte from the
// last, and the last partial block by ciphertext stealing. It shares nothing
// with the library's mode but the block cipher.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/math/BlockCipher.h"
#include "core/dispatch/Registry.h"
#include "core/front/KeySchedule.h"

namespace Twofish::Test {

class XtsModel {
 public:
  using Bytes16 = std::array<std::uint8_t, 16>;

  // The data key, then the tweak key, of equal length.
  explicit XtsModel(std::span<const std::uint8_t> Key) {
    const std::size_t half = Key.size() / 2;
    const auto len = static_cast<std::int32_t>(half);
    Core::KeySetup(Core::Registry::KeySetup[0], Key.first(half), len, len * 8, FData);
    Core::KeySetup(Core::Registry::KeySetup[0], Key.subspan(half), len, len * 8, FTweak);
  }

  std::vector<std::uint8_t> Crypt(bool Encrypting, const Bytes16& Tweak, std::span<const std::uint8_t> In) const {
    std::vector<std::uint8_t> out(In.begin(), In.end());
    const std::size_t m = In.size() / 16, r = In.size() % 16;
    std::vector<Bytes16> t(m + 1);
    t[0] = Crypt(FTweak, true, Tweak);
    for (std::size_t j = 1; j <= m; ++j) t[j] = Times2(t[j - 1]);
    const std::size_t whole = r == 0 ? m : m - 1;
    for (std::size_t j = 0; j < whole; ++j) Put(out, j, Step(Encrypting, t[j], BlockAt(In, j)));
    if (r == 0) return out;
    // Encrypting, the last full block goes with its own tweak and the
    // stolen one with the next; decrypting, the other way round.
    const Bytes16 first = Step(Encrypting, Encrypting ? t[m - 1] : t[m], BlockAt(In, m - 1));
    Bytes16 stolen = first;
    for (std::size_t k = 0; k < r; ++k) stolen[k] = In[16 * m + k];
    for (std::size_t k = 0; k < r; ++k) out[16 * m + k] = first[k];
    Put(out, m - 1, Step(Encrypting, Encrypting ? t[m] : t[m - 1], stolen));
    return out;
  }

 private:
  Bytes16 Step(bool Encrypting, const Bytes16& T, Bytes16 b) const {
    for (int i = 0; i < 16; ++i) b[i] ^= T[i];
    b = Crypt(FData, Encrypting, b);
    for (int i = 0; i < 16; ++i) b[i] ^= T[i];
    return b;
  }

  // Multiplication by the primitive element: a shift by one bit from each
  // byte into the next, byte 0 first, and 0x87 back into byte 0 for the bit
  // shifted out of byte 15.
  static Bytes16 Times2(const Bytes16& t) {
    Bytes16 r;
    int carry = 0;
    for (int i = 0; i < 16; ++i) {
      r[i] = static_cast<std::uint8_t>(t[i] << 1 | carry);
      carry = t[i] >> 7;
    }
    if (carry) r[0] ^= 0x87;
    return r;
  }

  static Bytes16 Crypt(const Core::Key& K, bool Encrypting, const Bytes16& In) {
    TQuadWord q{};
    for (int i = 0; i < 16; ++i) q.w[i / 4] |= std::uint32_t{In[i]} << (8 * (i % 4));
    if (Encrypting) Core::EncryptBlock(Core::KeyView::Of(K), q, q);
    else Core::DecryptBlock(Core::KeyView::Of(K), q, q);
    Bytes16 out;
    for (int i = 0; i < 16; ++i) out[i] = static_cast<std::uint8_t>(q.w[i / 4] >> (8 * (i % 4)));
    return out;
  }

  static Bytes16 BlockAt(std::span<const std::uint8_t> s, std::size_t i) {
    Bytes16 b;
    for (int k = 0; k < 16; ++k) b[k] = s[16 * i + k];
    return b;
  }
  static void Put(std::vector<std::uint8_t>& v, std::size_t i, const Bytes16& b) {
    for (int k = 0; k < 16; ++k) v[16 * i + k] = b[k];
  }

  Core::Key FData{};
  Core::Key FTweak{};
};

}  // namespace Twofish::Test
