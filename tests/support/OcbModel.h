// OCB as RFC 7253 writes it, for the tests: one block at a time through the
// core's reference block function, each offset from the one before, bit
// strings as byte arrays. Slow and plain, and it shares nothing with the
// library's mode but the block cipher.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/math/BlockCipher.h"
#include "core/dispatch/Registry.h"
#include "core/front/KeySchedule.h"

namespace Twofish::Test {

// The constructor derives the key's masks once; Seal and Open are const and begin each message
// from a fresh offset and a zero checksum, so one object serves many messages. Both walk the whole
// blocks, then a partial one, and build the tag from the plaintext checksum, the last offset and
// the hash of the associated data.
class OcbModel {
 public:
  using Bytes16 = std::array<std::uint8_t, 16>;

  explicit OcbModel(std::span<const std::uint8_t> Key) {
    Core::KeySetup(Core::Registry::KeySetup[0], Key, static_cast<std::int32_t>(Key.size()), static_cast<std::int32_t>(Key.size() * 8), FKey);
    // E reads FKey, so the key setup must come first. Each later mask is the double of the one
    // before: FStar, FDollar, FL[0], FL[1] and on.
    FStar = E(Bytes16{});
    FDollar = Double(FStar);
    FL[0] = Double(FDollar);
    for (std::size_t i = 1; i < FL.size(); ++i) FL[i] = Double(FL[i - 1]);
  }

  // Ciphertext then tag.
  std::vector<std::uint8_t> Seal(std::span<const std::uint8_t> N, std::span<const std::uint8_t> A,
                                 std::span<const std::uint8_t> P) const {
    std::vector<std::uint8_t> c(P.size() + 16);
    // For 40 bytes of plaintext m is 2, 8 bytes go through the partial step, and the tag lands at
    // offset 40 of 56.
    const std::size_t m = P.size() / 16;
    Bytes16 checksum{};
    Bytes16 off = Offset0(N);
    for (std::size_t i = 1; i <= m; ++i) {
      // Blocks count from 1, as Ntz needs a nonzero number: blocks 1, 2, 3, 4 take L_0, L_1, L_0,
      // L_2.
      off = Xor(off, L(Ntz(i)));
      const Bytes16 p = BlockAt(P, i - 1);
      Put(c, i - 1, Xor(off, E(Xor(p, off))));
      checksum = Xor(checksum, p);
    }
    if (P.size() % 16 != 0) {
      off = Xor(off, FStar);
      const Bytes16 pad = E(off);
      // The tail is xored with a pad, so the ciphertext keeps the plaintext's length; only the
      // checksum sees the padded form.
      for (std::size_t k = 16 * m; k < P.size(); ++k) c[k] = P[k] ^ pad[k - 16 * m];
      checksum = Xor(checksum, Padded(P.subspan(16 * m)));
    }
    const Bytes16 tag = Xor(E(Xor(Xor(checksum, off), FDollar)), Hash(A));
    std::copy(tag.begin(), tag.end(), c.begin() + static_cast<std::ptrdiff_t>(P.size()));
    return c;
  }

  // The plaintext, or nothing when the tag is wrong.
  bool Open(std::span<const std::uint8_t> N, std::span<const std::uint8_t> A, std::span<const std::uint8_t> C,
            std::vector<std::uint8_t>& P) const {
    // C must hold at least the 16 tag bytes, or the subtraction wraps around.
    const std::size_t len = C.size() - 16, m = len / 16;
    P.assign(len, 0);
    Bytes16 checksum{};
    Bytes16 off = Offset0(N);
    for (std::size_t i = 1; i <= m; ++i) {
      off = Xor(off, L(Ntz(i)));
      const Bytes16 p = Xor(off, D(Xor(BlockAt(C, i - 1), off)));
      Put(P, i - 1, p);
      checksum = Xor(checksum, p);
    }
    if (len % 16 != 0) {
      off = Xor(off, FStar);
      // The pad comes from E here too, since the tail was xored with it and never went through the
      // cipher itself.
      const Bytes16 pad = E(off);
      for (std::size_t k = 16 * m; k < len; ++k) P[k] = C[k] ^ pad[k - 16 * m];
      checksum = Xor(checksum, Padded(std::span<const std::uint8_t>(P).subspan(16 * m)));
    }
    const Bytes16 tag = Xor(E(Xor(Xor(checksum, off), FDollar)), Hash(A));
    const bool ok = std::equal(tag.begin(), tag.end(), C.begin() + static_cast<std::ptrdiff_t>(len));
    // The checksum covers the plaintext, so P is filled before the tag can be compared; a mismatch
    // empties it again.
    if (!ok) P.clear();
    return ok;
  }

 private:
  Bytes16 Crypt(const Bytes16& In, bool Encrypting) const {
    TQuadWord q{};
    // Bytes load into the words little-endian: byte 5 becomes bits 8 to 15 of w[1]. The loop after
    // the cipher undoes the same layout.
    for (int i = 0; i < 16; ++i) q.w[i / 4] |= std::uint32_t{In[i]} << (8 * (i % 4));
    if (Encrypting) Core::EncryptBlock(Core::KeyView::Of(FKey), q, q);
    else Core::DecryptBlock(Core::KeyView::Of(FKey), q, q);
    Bytes16 out;
    for (int i = 0; i < 16; ++i) out[i] = static_cast<std::uint8_t>(q.w[i / 4] >> (8 * (i % 4)));
    return out;
  }
  Bytes16 E(const Bytes16& In) const { return Crypt(In, true); }
  Bytes16 D(const Bytes16& In) const { return Crypt(In, false); }

  static Bytes16 Xor(Bytes16 a, const Bytes16& b) {
    for (int i = 0; i < 16; ++i) a[i] ^= b[i];
    return a;
  }

  // double(S) = S << 1, then xor 0x87 into the last byte if S's first bit was set.
  static Bytes16 Double(const Bytes16& s) {
    Bytes16 r{};
    // The block is one big-endian number, so each byte takes in the top bit of the next. 0x80
    // followed by zeros shifts to all zeros and ends as 0x87 in the last byte.
    for (int i = 0; i < 16; ++i) r[i] = static_cast<std::uint8_t>(s[i] << 1 | (i < 15 ? s[i + 1] >> 7 : 0));
    if (s[0] & 0x80) r[15] ^= 0x87;
    return r;
  }

  const Bytes16& L(unsigned i) const { return FL[i]; }

  // Counts trailing zero bits, so 12 gives 2. Zero would loop forever; for any other 64-bit number
  // the result is at most 63, within FL.
  static unsigned Ntz(std::uint64_t i) {
    unsigned n = 0;
    for (; (i & 1) == 0; i >>= 1) ++n;
    return n;
  }

  static Bytes16 BlockAt(std::span<const std::uint8_t> s, std::size_t i) {
    Bytes16 b;
    std::copy(s.begin() + static_cast<std::ptrdiff_t>(16 * i), s.begin() + static_cast<std::ptrdiff_t>(16 * i + 16),
              b.begin());
    return b;
  }
  static void Put(std::vector<std::uint8_t>& v, std::size_t i, const Bytes16& b) {
    std::copy(b.begin(), b.end(), v.begin() + static_cast<std::ptrdiff_t>(16 * i));
  }
  // s must be shorter than 16 bytes, to leave room for the 0x80 marker.
  static Bytes16 Padded(std::span<const std::uint8_t> s) {
    Bytes16 b{};
    std::copy(s.begin(), s.end(), b.begin());
    b[s.size()] = 0x80;
    return b;
  }

  // Bit k of a byte string, bit 0 the first byte's most significant.
  static int Bit(std::span<const std::uint8_t> s, unsigned k) { return s[k / 8] >> (7 - k % 8) & 1; }

  // Offset_0 for the nonce N, from Stretch.
  Bytes16 Offset0(std::span<const std::uint8_t> N) const {
    // Nonce = num2str(TAGLEN mod 128, 7) || zeros(120 - bitlen(N)) || 1 || N, TAGLEN 128.
    Bytes16 nonce{};
    // N may have at most 15 bytes. A 12-byte nonce fills bytes 4 to 15 and the marker bit goes
    // into byte 3; the tag length field is 128 mod 128, so its bits stay zero.
    std::copy(N.begin(), N.end(), nonce.begin() + static_cast<std::ptrdiff_t>(16 - N.size()));
    nonce[15 - N.size()] |= 1;
    const unsigned bottom = nonce[15] & 63;
    Bytes16 top = nonce;
    // Clears the six bits that bottom took, so nonces that differ only there share ktop and differ
    // in the shift alone.
    top[15] &= 0xC0;
    const Bytes16 ktop = E(top);
    std::array<std::uint8_t, 24> stretch{};
    std::copy(ktop.begin(), ktop.end(), stretch.begin());
    for (int k = 0; k < 8; ++k) stretch[16 + k] = ktop[k] ^ ktop[k + 1];
    Bytes16 off{};
    // Takes 128 bits of stretch from bit bottom on. With bottom at most 63 the last bit read is
    // 190, inside the 192 there are.
    for (unsigned k = 0; k < 128; ++k)
      off[k / 8] |= static_cast<std::uint8_t>(Bit(stretch, bottom + k) << (7 - k % 8));
    return off;
  }

  // Offsets start from zero rather than from the nonce, so the result depends on the key and A
  // alone. An empty A gives zero and leaves the tag's other term unchanged.
  Bytes16 Hash(std::span<const std::uint8_t> A) const {
    Bytes16 sum{}, off{};
    const std::size_t m = A.size() / 16;
    for (std::size_t i = 1; i <= m; ++i) {
      off = Xor(off, L(Ntz(i)));
      sum = Xor(sum, E(Xor(BlockAt(A, i - 1), off)));
    }
    if (A.size() % 16 != 0) {
      off = Xor(off, FStar);
      sum = Xor(sum, E(Xor(Padded(A.subspan(16 * m)), off)));
    }
    return sum;
  }

  Core::Key FKey{};
  Bytes16 FStar;
  Bytes16 FDollar;
  std::array<Bytes16, 64> FL;  // L_0, L_1, ...
};

}  // namespace Twofish::Test
