// Independent blocks with AVX-512: word i of 16 blocks in one vector, the
// S-box lookups as gathers over the 4 KB table. Two groups of 16 run side by
// side so that one group's gathers are in flight while the other's complete.
//
// Built with -mavx512f -mavx512bw and called only when the CPU has them. Everything here stays
// in this file: an inline function shared with other files could be emitted
// from here with AVX-512 instructions and picked by the linker for them.
#if defined(__x86_64__) || defined(__i386__)

// g++ 12 reports the deliberately undefined vectors inside its own AVX-512
// header as uninitialised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include "core/BulkKernels.h"

namespace Twofish::Core::Kernels {
namespace {

using V = __m512i;

constexpr std::size_t Lanes = 16;

inline V X(V a, V b) { return _mm512_xor_si512(a, b); }
inline V Add(V a, V b) { return _mm512_add_epi32(a, b); }
inline V Rol1(V a) { return _mm512_rol_epi32(a, 1); }
inline V Ror1(V a) { return _mm512_ror_epi32(a, 1); }
inline V Splat(std::uint32_t k) { return _mm512_set1_epi32(static_cast<int>(k)); }

// Entry b of S-box j is word 2b of the table at s + (j & 1) + 512 (j >> 1).
inline V Look(const std::uint32_t* s, V b) { return _mm512_i32gather_epi32(b, s, 8); }

struct Bytes {
  V b0, b1, b2, b3;
};

// Byte j of each word, by the in-lane byte shuffle: index 4w + j picks byte j
// of word w of the lane, 0x80 gives zero.
inline V Picker(int j) {
  const int z = static_cast<int>(0x80808000u);
  return _mm512_broadcast_i32x4(_mm_setr_epi32(z | j, z | (4 + j), z | (8 + j), z | (12 + j)));
}

// Bytes 1 and 2 by one shuffle each rather than a shift and a mask.
inline Bytes Split(V x) {
  const V m = _mm512_set1_epi32(0xFF);
  const V at1 = Picker(1);
  const V at2 = Picker(2);
  return {_mm512_and_si512(x, m), _mm512_shuffle_epi8(x, at1), _mm512_shuffle_epi8(x, at2),
          _mm512_srli_epi32(x, 24)};
}

inline V G(const std::uint32_t* s, V x) {
  const Bytes b = Split(x);
  return X(X(Look(s, b.b0), Look(s + 1, b.b1)), X(Look(s + 512, b.b2), Look(s + 513, b.b3)));
}

inline V G8(const std::uint32_t* s, V x) {
  const Bytes b = Split(x);
  return X(X(Look(s, b.b3), Look(s + 1, b.b0)), X(Look(s + 512, b.b1), Look(s + 513, b.b2)));
}

// Sixteen blocks, four to a vector, become four vectors of one word each; the
// same shuffle takes them back.
inline void Transpose(V& a, V& b, V& c, V& d) {
  const V t0 = _mm512_unpacklo_epi32(a, b);
  const V t1 = _mm512_unpackhi_epi32(a, b);
  const V t2 = _mm512_unpacklo_epi32(c, d);
  const V t3 = _mm512_unpackhi_epi32(c, d);
  a = _mm512_unpacklo_epi64(t0, t2);
  b = _mm512_unpackhi_epi64(t0, t2);
  c = _mm512_unpacklo_epi64(t1, t3);
  d = _mm512_unpackhi_epi64(t1, t3);
}

template <std::size_t Groups>
struct State {
  V x[Groups][4];

  void Load(const std::uint8_t* In) {
    for (std::size_t g = 0; g < Groups; ++g) {
      V* v = x[g];
      for (int i = 0; i < 4; ++i) v[i] = _mm512_loadu_si512(In + 256 * g + 64 * i);
      Transpose(v[0], v[1], v[2], v[3]);
    }
  }

  // Words p, q, r, t of each group go out as words 0 to 3 of its blocks.
  void Store(std::uint8_t* Out, int p, int q, int r, int t) {
    for (std::size_t g = 0; g < Groups; ++g) {
      V a = x[g][p], b = x[g][q], c = x[g][r], d = x[g][t];
      Transpose(a, b, c, d);
      const V w[4] = {a, b, c, d};
      for (int i = 0; i < 4; ++i) _mm512_storeu_si512(Out + 256 * g + 64 * i, w[i]);
    }
  }

  void Whiten(const std::uint32_t* K, int p, int q, int r, int t) {
    const int at[4] = {p, q, r, t};
    for (std::size_t g = 0; g < Groups; ++g)
      for (int i = 0; i < 4; ++i) x[g][at[i]] = X(x[g][at[i]], Splat(K[i]));
  }

  void EncRound(const KeyView& k, int r, int a, int b, int c, int d) {
    const V k0 = Splat(k.SubKeys[2 * r + 8]);
    const V k1 = Splat(k.SubKeys[2 * r + 9]);
    for (std::size_t g = 0; g < Groups; ++g) {
      V* v = x[g];
      const V t0 = G(k.SBox, v[a]);
      const V t1 = G8(k.SBox, v[b]);
      v[d] = X(Rol1(v[d]), Add(Add(t0, Add(t1, t1)), k1));
      v[c] = Ror1(X(v[c], Add(Add(t0, t1), k0)));
    }
  }

  void DecRound(const KeyView& k, int r, int a, int b, int c, int d) {
    const V k0 = Splat(k.SubKeys[2 * r + 8]);
    const V k1 = Splat(k.SubKeys[2 * r + 9]);
    for (std::size_t g = 0; g < Groups; ++g) {
      V* v = x[g];
      const V t0 = G(k.SBox, v[a]);
      const V t1 = G8(k.SBox, v[b]);
      v[c] = X(Rol1(v[c]), Add(Add(t0, t1), k0));
      v[d] = Ror1(X(v[d], Add(Add(t0, Add(t1, t1)), k1)));
    }
  }
};

template <std::size_t Groups>
void Encrypt(const KeyView& k, const std::uint8_t* In, std::uint8_t* Out) {
  State<Groups> s;
  s.Load(In);
  s.Whiten(k.SubKeys, 0, 1, 2, 3);
#pragma GCC unroll 8
  for (int r = 0; r < 16; r += 2) {
    s.EncRound(k, r, 0, 1, 2, 3);
    s.EncRound(k, r + 1, 2, 3, 0, 1);
  }
  s.Whiten(k.SubKeys + 4, 2, 3, 0, 1);
  s.Store(Out, 2, 3, 0, 1);
}

template <std::size_t Groups>
void Decrypt(const KeyView& k, const std::uint8_t* In, std::uint8_t* Out) {
  State<Groups> s;
  s.Load(In);
  s.Whiten(k.SubKeys + 4, 0, 1, 2, 3);
#pragma GCC unroll 8
  for (int r = 14; r >= 0; r -= 2) {
    s.DecRound(k, r + 1, 0, 1, 2, 3);
    s.DecRound(k, r, 2, 3, 0, 1);
  }
  s.Whiten(k.SubKeys, 2, 3, 0, 1);
  s.Store(Out, 2, 3, 0, 1);
}

}  // namespace

void Avx512Encrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
  for (; Blocks >= 2 * Lanes; Blocks -= 2 * Lanes, In += 32 * Lanes, Out += 32 * Lanes) Encrypt<2>(Key, In, Out);
  if (Blocks >= Lanes) {
    Encrypt<1>(Key, In, Out);
    Blocks -= Lanes, In += 16 * Lanes, Out += 16 * Lanes;
  }
  Avx2Encrypt(Key, In, Out, Blocks);
}

void Avx512Decrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
  for (; Blocks >= 2 * Lanes; Blocks -= 2 * Lanes, In += 32 * Lanes, Out += 32 * Lanes) Decrypt<2>(Key, In, Out);
  if (Blocks >= Lanes) {
    Decrypt<1>(Key, In, Out);
    Blocks -= Lanes, In += 16 * Lanes, Out += 16 * Lanes;
  }
  Avx2Decrypt(Key, In, Out, Blocks);
}

}  // namespace Twofish::Core::Kernels

#endif
