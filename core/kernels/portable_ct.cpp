// The one-block path that leaks nothing through timing.
//
// The table rounds look S-box entries up at addresses that depend on the key
// and the data, which a cache shared with an attacker can reveal. Here each
// S-box byte is computed along its path of h instead. A q splits its byte
// into two nibbles and runs them through four 4-bit boxes; each box, 16
// entries of 4 bits, fits in one 64-bit constant, and entry i is the constant
// shifted right by 4i, a shift taking the same time for every count. The key
// bytes between the q's are XORed in, and the MDS column is the last q's
// output times 1, 5B and EF, each product made of shifts and masks. About
// 60 to 100 simple operations per S-box byte, eight S-box bytes a round.
#include "core/kernels/Kernels.h"

#include <bit>
#include <utility>

#include "core/kernels/NibbleTables.h"
#include "core/math/Rounds.h"
#include "core/math/Tables.h"
#include <twofish/SecureZero.h>

namespace Twofish::Core::Kernels {
namespace {

using Words = std::uint32_t[4];

// A 4-bit box in one word: entry i in bits 4i to 4i + 3.
constexpr std::uint64_t Pack(const std::uint8_t (&Box)[16]) {
  std::uint64_t w = 0;
  for (int i = 0; i < 16; ++i) w |= std::uint64_t{Box[i]} << (4 * i);
  return w;
}

struct PackedBoxes {
  std::uint64_t T[2][4];
};

constexpr PackedBoxes PackAll() {
  PackedBoxes p{};
  for (int n = 0; n < 2; ++n)
    for (int i = 0; i < 4; ++i) p.T[n][i] = Pack(Nibble::T[n][i]);
  return p;
}

inline constexpr PackedBoxes Boxes = PackAll();

[[gnu::always_inline]] inline std::uint32_t Look(std::uint64_t Box, std::uint32_t i) {
  return static_cast<std::uint32_t>(Box >> (4 * i)) & 15;
}

[[gnu::always_inline]] inline std::uint32_t F(std::uint32_t a) { return Nibble::F(static_cast<std::uint8_t>(a)); }
[[gnu::always_inline]] inline std::uint32_t G(std::uint32_t b) { return Nibble::G(static_cast<std::uint8_t>(b)); }

// q0 (N = 0) or q1 of a byte.
[[gnu::always_inline]] inline std::uint32_t Q(int N, std::uint32_t x) {
  const std::uint64_t* t = Boxes.T[N];
  const std::uint32_t a0 = x >> 4, b0 = x & 15;
  const std::uint32_t a2 = Look(t[0], a0 ^ b0);
  const std::uint32_t b2 = Look(t[1], F(a0) ^ G(b0));
  return Look(t[3], F(a2) ^ G(b2)) << 4 | Look(t[2], a2 ^ b2);
}

// All ones when bit Bit of y is set: the products below use it in place of
// a test.
[[gnu::always_inline]] inline std::uint32_t Mask(std::uint32_t y, int Bit) { return 0u - ((y >> Bit) & 1); }

// y times x^-1 and x^-2 in the MDS field (modulo 0x169).
[[gnu::always_inline]] inline std::uint32_t TimesInvX(std::uint32_t y) { return (y >> 1) ^ (0xB4 & Mask(y, 0)); }
[[gnu::always_inline]] inline std::uint32_t TimesInvX2(std::uint32_t y) {
  return (y >> 2) ^ (0xB4 & Mask(y, 1)) ^ (0x5A & Mask(y, 0));
}

// Byte y through MDS column J: output byte i is y times 1, 5B or EF.
template <int J>
[[gnu::always_inline]] inline std::uint32_t Column(std::uint32_t y) {
  const std::uint32_t x2 = TimesInvX2(y);
  const std::uint32_t times[3] = {y, y ^ x2, y ^ TimesInvX(y) ^ x2};
  std::uint32_t w = 0;
  for (int i = 0; i < 4; ++i) w |= times[MdsColumn[J][i]] << (8 * i);
  return w;
}

// The S-box key bytes of a key of K pairs, for each byte path in the order
// its stages XOR them in (L[0], applied last, last).
template <int K>
struct PathKeys {
  std::uint8_t At[4][K];

  explicit PathKeys(const std::uint32_t* L) {
    for (int j = 0; j < 4; ++j)
      for (int s = 0; s < K; ++s) At[j][s] = Core::Byte(L[K - 1 - s], j);
  }
  ~PathKeys() { SecureZero(At, sizeof At); }
  PathKeys(const PathKeys&) = delete;
  PathKeys& operator=(const PathKeys&) = delete;
};

// The 16 rounds with g computed along the byte paths.
template <int K>
class Computed {
 public:
  Computed(const KeyView& Key) : FSub(Key.SubKeys), FKeys(Key.SBoxKeys) {}

  void Encrypt(Words& x) const {
    const std::uint32_t* k = FSub;
    for (int i = 0; i < 4; ++i) x[i] ^= k[i];
    for (int r = 0; r < 16; r += 2) {
      EncRound(r, x, 0, 1, 2, 3);
      EncRound(r + 1, x, 2, 3, 0, 1);
    }
    const Words out = {x[2] ^ k[4], x[3] ^ k[5], x[0] ^ k[6], x[1] ^ k[7]};
    for (int i = 0; i < 4; ++i) x[i] = out[i];
  }

  void Decrypt(Words& x) const {
    const std::uint32_t* k = FSub;
    const Words in = {x[2] ^ k[6], x[3] ^ k[7], x[0] ^ k[4], x[1] ^ k[5]};
    for (int i = 0; i < 4; ++i) x[i] = in[i];
    for (int r = 14; r >= 0; r -= 2) {
      DecRound(r + 1, x, 2, 3, 0, 1);
      DecRound(r, x, 0, 1, 2, 3);
    }
    for (int i = 0; i < 4; ++i) x[i] ^= k[i];
  }

 private:
  template <int J>
  std::uint32_t Path(std::uint32_t x) const {
    x &= 0xFF;
    for (int s = 0; s < K; ++s) x = Q(PathQ[J][4 - K + s], x) ^ FKeys.At[J][s];
    return Column<J>(Q(FinalQ[J], x));
  }

  std::uint32_t Gx(std::uint32_t x) const {
    return Path<0>(x) ^ Path<1>(x >> 8) ^ Path<2>(x >> 16) ^ Path<3>(x >> 24);
  }

  void EncRound(int r, Words& x, int a, int b, int c, int d) const {
    const std::uint32_t t0 = Gx(x[a]);
    const std::uint32_t t1 = Gx(std::rotl(x[b], 8));
    x[c] = std::rotr(x[c] ^ (t0 + t1 + FSub[2 * r + 8]), 1);
    x[d] = std::rotl(x[d], 1) ^ (t0 + 2 * t1 + FSub[2 * r + 9]);
  }

  void DecRound(int r, Words& x, int a, int b, int c, int d) const {
    const std::uint32_t t0 = Gx(x[a]);
    const std::uint32_t t1 = Gx(std::rotl(x[b], 8));
    x[c] = std::rotl(x[c], 1) ^ (t0 + t1 + FSub[2 * r + 8]);
    x[d] = std::rotr(x[d] ^ (t0 + 2 * t1 + FSub[2 * r + 9]), 1);
  }

  const std::uint32_t* FSub;
  PathKeys<K> FKeys;
};

// The table rounds, for a key view that does not say its S-box keys.
class Looked {
 public:
  Looked(const KeyView& Key) : FKey(Key) {}
  void Encrypt(Words& x) const { Through(Core::EncryptBlock, x); }
  void Decrypt(Words& x) const { Through(Core::DecryptBlock, x); }

 private:
  void Through(void (*Fn)(const KeyView&, const TQuadWord&, TQuadWord&), Words& x) const {
    TQuadWord q{{x[0], x[1], x[2], x[3]}};
    Fn(FKey, q, q);
    for (int i = 0; i < 4; ++i) x[i] = q.w[i];
  }
  KeyView FKey;
};

// Runs Work with the cipher for the key's size, built once for the call.
template <class Fn>
void WithCipher(const KeyView& Key, Fn&& Work) {
  if (Key.SBoxKeys != nullptr) {
    switch (Key.KeyBits) {
      case 128: return Work(Computed<2>(Key));
      case 192: return Work(Computed<3>(Key));
      case 256: return Work(Computed<4>(Key));
      default: break;
    }
  }
  Work(Looked(Key));
}

void Load(const std::uint8_t* p, Words& x) {
  for (int i = 0; i < 4; ++i) x[i] = Rounds::LoadWord(p + 4 * i);
}

void Store(std::uint8_t* p, const Words& x) {
  for (int i = 0; i < 4; ++i) Rounds::StoreWord(p + 4 * i, x[i]);
}

}  // namespace

// The words hold plaintext on one side of the cipher; where the compiler
// keeps them in the frame, they are wiped before the call returns.
void PortableCtEncryptBlock(const KeyView& Key, const TQuadWord& In, TQuadWord& Out) {
  Words x = {In.w[0], In.w[1], In.w[2], In.w[3]};
  WithCipher(Key, [&](const auto& c) { c.Encrypt(x); });
  for (int i = 0; i < 4; ++i) Out.w[i] = x[i];
  SecureZero(x, sizeof x);
}

void PortableCtDecryptBlock(const KeyView& Key, const TQuadWord& In, TQuadWord& Out) {
  Words x = {In.w[0], In.w[1], In.w[2], In.w[3]};
  WithCipher(Key, [&](const auto& c) { c.Decrypt(x); });
  for (int i = 0; i < 4; ++i) Out.w[i] = x[i];
  SecureZero(x, sizeof x);
}

void PortableCtEncrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
  Words x{};
  WithCipher(Key, [&](const auto& c) {
    for (std::size_t n = 0; n < 16 * Blocks; n += 16) {
      Load(In + n, x);
      c.Encrypt(x);
      Store(Out + n, x);
    }
  });
  SecureZero(x, sizeof x);
}

void PortableCtDecrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
  Words x{};
  WithCipher(Key, [&](const auto& c) {
    for (std::size_t n = 0; n < 16 * Blocks; n += 16) {
      Load(In + n, x);
      c.Decrypt(x);
      Store(Out + n, x);
    }
  });
  SecureZero(x, sizeof x);
}

}  // namespace Twofish::Core::Kernels
