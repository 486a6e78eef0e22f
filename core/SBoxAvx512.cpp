// The S-boxes with AVX-512: 64 values of x per vector, each q-permutation
// computed from its four 4-bit boxes by in-register byte shuffles, and the MDS
// column by shuffles of 4-bit multiplication tables. No table lookups in
// memory, and the 4 KB go out in whole-vector stores.
//
// Built with -mavx512f -mavx512bw and called only when the CPU has them.
// Everything here stays in this file (see BulkAvx2.cpp).
#if defined(__x86_64__) || defined(__i386__)

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

#include "core/SBoxBuild.h"
#include "core/Tables.h"

namespace Twofish::Core::Kernels {
namespace {

using V = __m512i;

// q0 and q1 as the published 4-bit boxes t0..t3 of their construction.
constexpr std::uint8_t TBox[2][4][16] = {
    {{0x8, 0x1, 0x7, 0xD, 0x6, 0xF, 0x3, 0x2, 0x0, 0xB, 0x5, 0x9, 0xE, 0xC, 0xA, 0x4},
     {0xE, 0xC, 0xB, 0x8, 0x1, 0x2, 0x3, 0x5, 0xF, 0x4, 0xA, 0x6, 0x7, 0x0, 0x9, 0xD},
     {0xB, 0xA, 0x5, 0xE, 0x6, 0xD, 0x9, 0x0, 0xC, 0x8, 0xF, 0x3, 0x2, 0x4, 0x7, 0x1},
     {0xD, 0x7, 0xF, 0x4, 0x1, 0x2, 0x6, 0xE, 0x9, 0xB, 0x3, 0x0, 0x8, 0x5, 0xC, 0xA}},
    {{0x2, 0x8, 0xB, 0xD, 0xF, 0x7, 0x6, 0xE, 0x3, 0x1, 0x9, 0x4, 0x0, 0xA, 0xC, 0x5},
     {0x1, 0xE, 0x2, 0xB, 0x4, 0xC, 0x3, 0x7, 0x6, 0xD, 0xA, 0x5, 0xF, 0x9, 0x0, 0x8},
     {0x4, 0xC, 0x7, 0x5, 0x1, 0x6, 0x9, 0xA, 0x0, 0xE, 0xD, 0x8, 0x2, 0xB, 0x3, 0xF},
     {0xB, 0x9, 0x5, 0x1, 0xC, 0x3, 0xD, 0xE, 0x6, 0x4, 0x7, 0xF, 0x2, 0x0, 0x8, 0xA}}};

struct Nibbles {
  std::uint8_t v[16];
};

// The two 4-bit maps between the boxes: a ^ (8a mod 16), and b rotated right
// by one within 4 bits.
constexpr Nibbles Mix() {
  Nibbles n{};
  for (int a = 0; a < 16; ++a) n.v[a] = static_cast<std::uint8_t>((a ^ (a << 3)) & 15);
  return n;
}

constexpr Nibbles Ror4() {
  Nibbles n{};
  for (int b = 0; b < 16; ++b) n.v[b] = static_cast<std::uint8_t>(((b >> 1) | (b << 3)) & 15);
  return n;
}

// Multiplication in the MDS field, modulo x^8+x^6+x^5+x^3+1.
constexpr std::uint8_t GfMul(int a, int b) {
  int r = 0;
  for (; b != 0; b >>= 1) {
    if (b & 1) r ^= a;
    a <<= 1;
    if (a & 0x100) a ^= 0x169;
  }
  return static_cast<std::uint8_t>(r);
}

// c times the low and the high nibble of a byte; the product of the byte is
// their XOR.
constexpr Nibbles MulLow(int c) {
  Nibbles n{};
  for (int i = 0; i < 16; ++i) n.v[i] = GfMul(c, i);
  return n;
}

constexpr Nibbles MulHigh(int c) {
  Nibbles n{};
  for (int i = 0; i < 16; ++i) n.v[i] = GfMul(c, i << 4);
  return n;
}

// Byte i of MDS column j is the byte times 1, 0x5B or 0xEF (index 0, 1, 2).
constexpr int Column[4][4] = {{0, 1, 2, 2}, {2, 2, 1, 0}, {1, 2, 0, 2}, {1, 0, 2, 1}};

// The x held by byte e of a source vector, before the base is added. The
// in-lane unpacks that widen bytes to words and pair S-boxes move entries
// about; this order makes them land in x order. e = 16L + 4m + 2h + c holds
// x = 16m + 8h + 2L + c.
struct Order {
  std::uint8_t x[64];
};

constexpr Order SourceOrder() {
  Order o{};
  for (int e = 0; e < 64; ++e) {
    const int L = e >> 4, m = (e >> 2) & 3, h = (e >> 1) & 1, c = e & 1;
    o.x[e] = static_cast<std::uint8_t>(16 * m + 8 * h + 2 * L + c);
  }
  return o;
}

constexpr Nibbles MixTable = Mix();
constexpr Nibbles RorTable = Ror4();
constexpr Nibbles Mul5BLow = MulLow(0x5B), Mul5BHigh = MulHigh(0x5B);
constexpr Nibbles MulEFLow = MulLow(0xEF), MulEFHigh = MulHigh(0xEF);
constexpr Order X0 = SourceOrder();

inline V Table(const std::uint8_t* t) {
  return _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t)));
}

inline V Look(V table, V index) { return _mm512_shuffle_epi8(table, index); }
inline V X(V a, V b) { return _mm512_xor_si512(a, b); }

struct Consts {
  V low4 = _mm512_set1_epi8(15);
  V mix = Table(MixTable.v);
  V ror = Table(RorTable.v);
  V t[2][4] = {{Table(TBox[0][0]), Table(TBox[0][1]), Table(TBox[0][2]), Table(TBox[0][3])},
               {Table(TBox[1][0]), Table(TBox[1][1]), Table(TBox[1][2]), Table(TBox[1][3])}};
  V mulLow[2] = {Table(Mul5BLow.v), Table(MulEFLow.v)};
  V mulHigh[2] = {Table(Mul5BHigh.v), Table(MulEFHigh.v)};
};

inline V High(const Consts& c, V x) { return _mm512_and_si512(_mm512_srli_epi16(x, 4), c.low4); }
inline V Low(const Consts& c, V x) { return _mm512_and_si512(x, c.low4); }

// q (0 or 1) of every byte.
inline V Q(const Consts& c, int q, V x) {
  const V* t = c.t[q];
  const V a0 = High(c, x);
  const V b0 = Low(c, x);
  const V a2 = Look(t[0], X(a0, b0));
  const V b2 = Look(t[1], X(Look(c.mix, a0), Look(c.ror, b0)));
  const V a4 = Look(t[2], X(a2, b2));
  const V b4 = Look(t[3], X(Look(c.mix, a2), Look(c.ror, b2)));
  return _mm512_or_si512(_mm512_slli_epi16(b4, 4), a4);
}

// S-box j for the 64 values of x in x, as four vectors of words: d[m] holds,
// in lane L, the entries of bytes 16L + 4m to 16L + 4m + 3.
inline void Path(const Consts& c, int Pairs, const std::uint32_t* L, int j, V x, V (&d)[4]) {
  for (int s = 4 - Pairs; s < 4; ++s)
    x = X(Q(c, PathQ[j][s], x), _mm512_set1_epi8(static_cast<char>(L[3 - s] >> (8 * j))));
  const V w = Q(c, FinalQ[j], x);
  const V lo = Low(c, w), hi = High(c, w);
  const V p[3] = {w, X(Look(c.mulLow[0], lo), Look(c.mulHigh[0], hi)),
                  X(Look(c.mulLow[1], lo), Look(c.mulHigh[1], hi))};
  const int* col = Column[j];
  const V b01lo = _mm512_unpacklo_epi8(p[col[0]], p[col[1]]);
  const V b01hi = _mm512_unpackhi_epi8(p[col[0]], p[col[1]]);
  const V b23lo = _mm512_unpacklo_epi8(p[col[2]], p[col[3]]);
  const V b23hi = _mm512_unpackhi_epi8(p[col[2]], p[col[3]]);
  d[0] = _mm512_unpacklo_epi16(b01lo, b23lo);
  d[1] = _mm512_unpackhi_epi16(b01lo, b23lo);
  d[2] = _mm512_unpacklo_epi16(b01hi, b23hi);
  d[3] = _mm512_unpackhi_epi16(b01hi, b23hi);
}

}  // namespace

void BuildSBoxAvx512(int Pairs, const std::uint32_t* L, std::uint32_t* SBox) {
  const Consts c;
  const V x0 = _mm512_loadu_si512(X0.x);
  for (int j = 0; j < 4; j += 2) {
    std::uint32_t* out = SBox + (j >> 1) * 512;
    for (int base = 0; base < 256; base += 64) {
      const V x = _mm512_add_epi8(x0, _mm512_set1_epi8(static_cast<char>(base)));
      V a[4], b[4];
      Path(c, Pairs, L, j, x, a);
      Path(c, Pairs, L, j + 1, x, b);
      for (int m = 0; m < 4; ++m) {
        _mm512_storeu_si512(out + 2 * (base + 16 * m), _mm512_unpacklo_epi32(a[m], b[m]));
        _mm512_storeu_si512(out + 2 * (base + 16 * m + 8), _mm512_unpackhi_epi32(a[m], b[m]));
      }
    }
  }
}

}  // namespace Twofish::Core::Kernels

#endif
