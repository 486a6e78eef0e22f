// Independent blocks with AVX-512 VBMI byte permutes and GFNI, 96 blocks a
// batch: ECB both ways, and CBC and CFB decryption with the chain added on
// the way out of the registers.
//
// The four key-dependent S-boxes are kept as bytes, 256 each, which is what
// they are before the MDS matrix: 1 KB, taken once per call from the key
// state's S-box words. Every MDS column has a coefficient of 1, so S-box j's
// byte is byte 0, 3, 2 or 1 of its word. A byte permute looks 64 bytes up in
// 64 entries; four of them, merged under masks from bits 6 and 7 of the
// index, cover 256. (A permute over two vectors, 128 entries, costs about
// three of those over one on the parts measured, so none is used.) The MDS
// product is then done on the looked-up bytes: multiplying by a constant of
// the field is linear over GF(2), one 8 by 8 bit matrix, which the GFNI
// affine instruction applies to every byte.
//
// No address depends on the key or the data, and neither does any branch: a
// last batch short of full is loaded and stored under masks and run whole.
//
// Built with AVX-512 F, BW, VL and VBMI and GFNI; called only when the CPU
// has them.
#if defined(__x86_64__) || defined(__i386__)

#include <cstddef>
#include <cstdint>
#include <utility>

#include "core/math/BlockCipher.h"
#include "core/math/Constants.h"
#include "core/math/Field.h"
#include "core/kernels/Kernels.h"
#include "core/kernels/x86/VectorRounds.h"
#include "core/kernels/x86/Avx512.h"
#include <twofish/SecureZero.h>

namespace Twofish::Core::Kernels {
namespace {

using V = __m512i;

// The index vector of a 64-byte permute.
struct alignas(64) Index {
  std::uint8_t b[64];
};

V Load(const Index& i) { return _mm512_load_si512(i.b); }

// The bytes that an index takes from the second vector of a pair.
constexpr std::uint64_t FromHigh(const Index& i) {
  std::uint64_t m = 0;
  for (int k = 0; k < 64; ++k) m |= std::uint64_t{(i.b[k] >> 6) & 1u} << k;
  return m;
}

// Bytes of the pair (Low, High) by index I. Two one-vector permutes, the
// second merged in under a fixed mask, cost less than one two-vector permute.
template <const Index& I>
V Permute(V Low, V High) {
  constexpr std::uint64_t high = FromHigh(I);
  const V i = Load(I);
  return _mm512_mask_permutexvar_epi8(_mm512_permutexvar_epi8(i, Low), high, i, High);
}

// Two 16-word vectors are 32 words, word w at bytes 4w to 4w+3 of the pair.
// Byte Lo of each of the 32, then byte Hi of each.
constexpr Index Gather32(int Lo, int Hi) {
  Index r{};
  for (int m = 0; m < 32; ++m) {
    r.b[m] = static_cast<std::uint8_t>(4 * m + Lo);
    r.b[32 + m] = static_cast<std::uint8_t>(4 * m + Hi);
  }
  return r;
}

// What goes into g is words a (32 of them, from two groups) and words b
// rotated left by 8, whose byte j is byte j - 1 of b. Vector j of a slice
// holds byte j of the 32 words a, then byte j of the 32 rotated words b:
// the bytes that S-box j takes.
inline constexpr Index SliceA01 = Gather32(0, 1), SliceA23 = Gather32(2, 3);
inline constexpr Index SliceB01 = Gather32(3, 0), SliceB23 = Gather32(1, 2);

// Back from bytes to words: with byte vectors 0 and 1 in Lo (each one's 32
// bytes of words a, or of words b) and 2 and 3 in Hi, the 16 words from Half
// 16 on.
constexpr Index Join(int Half) {
  Index r{};
  for (int w = 0; w < 16; ++w)
    for (int i = 0; i < 4; ++i) r.b[4 * w + i] = static_cast<std::uint8_t>(64 * (i / 2) + 32 * (i % 2) + 16 * Half + w);
  return r;
}
inline constexpr Index Join0 = Join(0), Join1 = Join(1);

// 128-bit lanes 0 and 1 of a, then of b; lanes 2 and 3 of a, then of b.
V LowHalves(V a, V b) { return _mm512_shuffle_i64x2(a, b, 0x44); }
V HighHalves(V a, V b) { return _mm512_shuffle_i64x2(a, b, 0xEE); }

// Bytes 0 to 15 of a, of b, then bytes 16 to 31 of a, of b.
inline constexpr Index Pair16 = [] {
  Index r{};
  for (int e = 0; e < 16; ++e) {
    r.b[e] = static_cast<std::uint8_t>(e);
    r.b[16 + e] = static_cast<std::uint8_t>(64 + e);
    r.b[32 + e] = static_cast<std::uint8_t>(16 + e);
    r.b[48 + e] = static_cast<std::uint8_t>(80 + e);
  }
  return r;
}();

// The bit matrix of a product by one of the MDS constants, as the affine
// instruction takes it: row i, the bits of the input that output bit i
// adds, in byte 7 - i.
constexpr std::uint64_t MatrixOf(MdsFactor f) {
  std::uint64_t m = 0;
  for (int i = 0; i < 8; ++i)
    for (int k = 0; k < 8; ++k)
      if ((Field::Times(f, static_cast<std::uint8_t>(1 << k)) >> i) & 1)
        m |= std::uint64_t{1} << (8 * (7 - i) + k);
  return m;
}

template <MdsFactor F>
V Times(V x) {
  constexpr std::uint64_t m = MatrixOf(F);
  return _mm512_gf2p8affine_epi64_epi8(x, _mm512_set1_epi64(static_cast<long long>(m)), 0);
}

// Bytes Even and Odd of words 2e and 2e + 1, for the 16 e of a pair of
// vectors, twice over.
template <int Even, int Odd>
inline constexpr Index Pick = [] {
  Index r{};
  for (int e = 0; e < 16; ++e) {
    r.b[e] = r.b[32 + e] = static_cast<std::uint8_t>(8 * e + Even);
    r.b[16 + e] = r.b[48 + e] = static_cast<std::uint8_t>(8 * e + 4 + Odd);
  }
  return r;
}();

// The S-boxes as bytes: S[j][x] is S-box j of x. Scratch of one call, wiped
// when it ends.
struct Boxes {
  alignas(64) std::uint8_t S[4][256];

  // Words 2e and 2e + 1 of the interleaved S-box words hold entry e of two
  // S-boxes, the first's byte at Even, the second's at Odd. Two vectors, 16
  // entries, give 16 bytes of each; two of those, 32; two of those, 64.
  template <int Even, int Odd>
  void Take(const std::uint32_t* Words, std::uint8_t* First, std::uint8_t* Second) {
    for (int c = 0; c < 4; ++c) {
      V m[2];
      for (int h = 0; h < 2; ++h) {
        V l[2];
        for (int k = 0; k < 2; ++k) {
          const std::uint32_t* w = Words + 128 * c + 64 * h + 32 * k;
          l[k] = Permute<Pick<Even, Odd>>(_mm512_loadu_si512(w), _mm512_loadu_si512(w + 16));
        }
        m[h] = Permute<Pair16>(l[0], l[1]);
      }
      _mm512_store_si512(First + 64 * c, LowHalves(m[0], m[1]));
      _mm512_store_si512(Second + 64 * c, HighHalves(m[0], m[1]));
    }
  }

  explicit Boxes(const std::uint32_t* SBox) {
    Take<0, 3>(SBox, S[0], S[1]);
    Take<2, 1>(SBox + 512, S[2], S[3]);
  }
  ~Boxes() { SecureZero(S, sizeof S); }
  Boxes(const Boxes&) = delete;
  Boxes& operator=(const Boxes&) = delete;

  V Part(int j, int q) const { return _mm512_load_si512(S[j] + 64 * q); }

  // S-box j of every byte of x.
  V Look(int j, V x) const {
    const __mmask64 bit6 = _mm512_movepi8_mask(_mm512_add_epi8(x, x));
    V low = _mm512_permutexvar_epi8(x, Part(j, 0));
    low = _mm512_mask_permutexvar_epi8(low, bit6, x, Part(j, 1));
    V high = _mm512_permutexvar_epi8(x, Part(j, 2));
    high = _mm512_mask_permutexvar_epi8(high, bit6, x, Part(j, 3));
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), low, high);
  }
};

// The sum of the bytes of s that byte J of the MDS product takes with
// factor F.
template <int J, MdsFactor F>
V SumOf(const V (&s)[4]) {
  V r = _mm512_setzero_si512();
  [&]<int... P>(std::integer_sequence<int, P...>) {
    ([&] {
      if constexpr (MdsColumn[P][J] == F) r = _mm512_xor_si512(r, s[P]);
    }(), ...);
  }(std::make_integer_sequence<int, 4>{});
  return r;
}

// Output byte J of the MDS product of s: the bytes with the same factor
// added first, then each sum multiplied once.
template <int J>
V MdsByte(const V (&s)[4]) {
  const V one = SumOf<J, Mds01>(s);
  const V x5B = Times<Mds5B>(SumOf<J, Mds5B>(s));
  const V xEF = Times<MdsEF>(SumOf<J, MdsEF>(s));
  return _mm512_ternarylogic_epi32(one, x5B, xEF, 0x96);
}

// g of the words a of two groups (a0, a1) and of the words b rotated left by
// 8 (b0, b1), into t0 and t1 of those groups.
[[gnu::always_inline]] inline void G(const Boxes& t, V a0, V a1, V b0, V b1, V* t0, V* t1) {
  const V pa01 = Permute<SliceA01>(a0, a1), pa23 = Permute<SliceA23>(a0, a1);
  const V pb01 = Permute<SliceB01>(b0, b1), pb23 = Permute<SliceB23>(b0, b1);
  const V x[4] = {LowHalves(pa01, pb01), HighHalves(pa01, pb01), LowHalves(pa23, pb23), HighHalves(pa23, pb23)};
  const V s[4] = {t.Look(0, x[0]), t.Look(1, x[1]), t.Look(2, x[2]), t.Look(3, x[3])};
  const V z[4] = {MdsByte<0>(s), MdsByte<1>(s), MdsByte<2>(s), MdsByte<3>(s)};
  const V za01 = LowHalves(z[0], z[1]), zb01 = HighHalves(z[0], z[1]);
  const V za23 = LowHalves(z[2], z[3]), zb23 = HighHalves(z[2], z[3]);
  t0[0] = Permute<Join0>(za01, za23);
  t0[1] = Permute<Join1>(za01, za23);
  t1[0] = Permute<Join0>(zb01, zb23);
  t1[1] = Permute<Join1>(zb01, zb23);
}

// g over a batch of Groups (an even number) groups, two at a time.
template <std::size_t Groups>
struct Gs {
  const Boxes& Tables;
  void operator()(const VectorRounds<Avx512, Groups>& s, int a, int b, V* t0, V* t1) const {
    for (std::size_t g = 0; g < Groups; g += 2)
      G(Tables, s.x[g][a], s.x[g + 1][a], s.x[g][b], s.x[g + 1][b], t0 + g, t1 + g);
  }
};

// What a batch does around the cipher: ECB takes the blocks as they are;
// CBC decryption adds each ciphertext block before to the block decrypted;
// CFB decryption encrypts the ciphertext block before and adds that to the
// ciphertext block.
enum class Mode { Ecb, CbcDecrypt, CfbDecrypt };

// The blocks of a batch as they lie in memory, 4 to a vector, 16 to a group.
template <std::size_t Groups>
struct Blocks {
  static constexpr std::size_t Count = 16 * Groups;
  V b[Groups][4];

  // Blocks of vector i of group g that fall in the first n, as words.
  static std::size_t Words(std::size_t n, std::size_t g, std::size_t i) {
    const std::size_t first = 16 * g + 4 * i;
    return n <= first ? 0 : 4 * (n - first < 4 ? n - first : 4);
  }

  // The first n blocks; under masks when the batch is short, with zeros past
  // them and no byte past them read. n is the caller's, not secret.
  void Load(const std::uint8_t* In, std::size_t n) {
    for (std::size_t g = 0; g < Groups; ++g)
      for (std::size_t i = 0; i < 4; ++i) {
        const std::uint8_t* p = In + 256 * g + 64 * i;
        const std::size_t w = n == Count ? 16 : Words(n, g, i);
        b[g][i] = w == 16 ? Avx512::Load(p) : w == 0 ? _mm512_setzero_si512() : Avx512::LoadPart(p, w);
      }
  }

  void Store(std::uint8_t* Out, std::size_t n) const {
    for (std::size_t g = 0; g < Groups; ++g)
      for (std::size_t i = 0; i < 4; ++i) {
        std::uint8_t* p = Out + 256 * g + 64 * i;
        const std::size_t w = n == Count ? 16 : Words(n, g, i);
        if (w == 16) Avx512::Store(p, b[g][i]);
        else if (w != 0) Avx512::StorePart(p, b[g][i], w);
      }
  }

  // Each block replaced by the one before it, the first by Before.
  Blocks Earlier(__m128i Before) const {
    Blocks e;
    V prior = _mm512_broadcast_i32x4(Before);
    for (std::size_t g = 0; g < Groups; ++g)
      for (std::size_t i = 0; i < 4; ++i) {
        e.b[g][i] = _mm512_alignr_epi32(b[g][i], prior, 12);
        prior = b[g][i];
      }
    return e;
  }

  void Add(const Blocks& o) {
    for (std::size_t g = 0; g < Groups; ++g)
      for (std::size_t i = 0; i < 4; ++i) b[g][i] = _mm512_xor_si512(b[g][i], o.b[g][i]);
  }
};

// One batch, of n blocks (1 to its size), from In to Out. Last is the
// ciphertext block before In, and becomes the batch's last one.
template <std::size_t Groups, bool Encrypting, Mode M>
void Batch(const KeyView& Key, const Boxes& t, const std::uint8_t* In, std::uint8_t* Out, std::size_t n,
           __m128i& Last) {
  Blocks<Groups> raw;
  raw.Load(In, n);
  VectorRounds<Avx512, Groups> s;
  if constexpr (M == Mode::CfbDecrypt) s.Take(raw.Earlier(Last).b);
  else s.Take(raw.b);
  s.template Cipher<Encrypting>(Key, Gs<Groups>{t});
  Blocks<Groups> out;
  s.Give(out.b);
  if constexpr (M != Mode::Ecb) {
    raw.Load(In, n);
    if constexpr (M == Mode::CbcDecrypt) out.Add(raw.Earlier(Last));
    else out.Add(raw);
    Last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(In + 16 * (n - 1)));
  }
  out.Store(Out, n);
  // Six groups do not fit in the registers, and the compiler keeps the
  // blocks in and out in the frame: plaintext one way or the other.
  SecureZero(&raw, sizeof raw);
  SecureZero(&out, sizeof out);
}

// Whole batches of six groups, three sets of 32 blocks in flight, which
// keeps the ports busier than two or four do; then what is left as one batch
// under masks, of six, four or two groups, whichever it fills best.
template <bool Encrypting, Mode M>
void Run(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t n, __m128i& Last) {
  constexpr std::size_t full = Blocks<6>::Count;
  const Boxes t(Key.SBox);
  std::size_t done = 0;
  for (; n - done >= full; done += full) Batch<6, Encrypting, M>(Key, t, In + 16 * done, Out + 16 * done, full, Last);
  const std::size_t left = n - done;
  if (left > Blocks<4>::Count) Batch<6, Encrypting, M>(Key, t, In + 16 * done, Out + 16 * done, left, Last);
  else if (left > Blocks<2>::Count) Batch<4, Encrypting, M>(Key, t, In + 16 * done, Out + 16 * done, left, Last);
  else if (left > 0) Batch<2, Encrypting, M>(Key, t, In + 16 * done, Out + 16 * done, left, Last);
}

template <bool Encrypting, Mode M>
void RunChained(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t n) {
  __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Chain));
  Run<Encrypting, M>(Key, Data, Data, n, last);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(Chain), last);
}

}  // namespace

void PermuteAvx512GfniEncrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
  __m128i none = _mm_setzero_si128();
  Run<true, Mode::Ecb>(Key, In, Out, Blocks, none);
}

void PermuteAvx512GfniDecrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
  __m128i none = _mm_setzero_si128();
  Run<false, Mode::Ecb>(Key, In, Out, Blocks, none);
}

void PermuteAvx512GfniCbcDecrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks) {
  RunChained<false, Mode::CbcDecrypt>(Key, Chain, Data, Blocks);
}

void PermuteAvx512GfniCfbDecrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks) {
  RunChained<true, Mode::CfbDecrypt>(Key, Chain, Data, Blocks);
}

}  // namespace Twofish::Core::Kernels

#endif
