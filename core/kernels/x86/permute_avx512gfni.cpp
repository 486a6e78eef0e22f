// Blocks with AVX-512 VBMI byte permutes and GFNI. Independent blocks 96 a
// batch: ECB both ways, and CBC and CFB decryption with the chain added on
// the way out of the registers; an ECB call of up to eight blocks (a short
// message's) in the lanes of two registers, at the latency of one block.
// Chained blocks (CBC and CFB encryption, OFB, single blocks) one at a time,
// for latency.
//
// The four key-dependent S-boxes are kept as bytes, 256 each, which is what
// they are before the MDS matrix: 1 KB, taken once per call from the key
// state's S-box words. Every MDS column has a coefficient of 1, so S-box j's
// byte is byte 0, 3, 2 or 1 of its word. A byte permute looks 64 bytes up in
// 64 entries; four of them, merged under masks from bits 6 and 7 of the
// index, cover 256. (In the batches, whose cost is throughput, a permute
// over two vectors, 128 entries, cost about three of those on the parts
// measured; the one-block rounds, whose cost is latency, use it.) The MDS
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

  // Entries 128 to 255 of each box replaced by themselves plus the entry 128
  // before: the layout of the one-block and few-block lookups.
  void UpperAsDifferences() {
    for (int j = 0; j < 4; ++j)
      for (int q = 2; q < 4; ++q) _mm512_store_si512(S[j] + 64 * q, _mm512_xor_si512(Part(j, q), Part(j, q - 2)));
    asm volatile("" ::: "memory");  // what is loaded from here later reads it anew
  }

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


// One block at a time, for the modes in which each block waits for the one
// before. Their speed is the latency of a block, so the block's four words
// stay in the lanes of one 128-bit register from the first round to the
// last, and the byte S-boxes stay in sixteen vector registers for the whole
// run: unfolded once a call, not once a block. Every step of a round waits
// for the one before, so a round is built for the fewest steps, not the
// fewest instructions.

using W = __m128i;

struct alignas(16) Index16 {
  std::uint8_t b[16];
};

W Load(const Index16& i) { return _mm_load_si128(reinterpret_cast<const __m128i*>(i.b)); }

// A byte shuffle's index lane that gives zero.
constexpr std::uint8_t Zero = 0x80;

// The S-box bytes of a run, in registers: for box j, entries 0 to 127 in
// T[j][0] and T[j][1], and in T[j][2] and T[j][3] entries 128 to 255 each
// added to the entry 128 before it. A byte's lookup is then the low half's
// entry, plus the difference where its bit 7 is set: one AND in place of a
// blend, which lets the halves merge in fewer steps.
struct Held {
  V T[4][4];

  explicit Held(Boxes& b) {
    b.UpperAsDifferences();
    for (int j = 0; j < 4; ++j)
      for (int q = 0; q < 4; ++q) T[j][q] = b.Part(j, q);
  }
};

// Box j's lanes when a round's g takes words a and b straight from the
// block: byte j of a word that goes in as it is (words 0 and 2), byte j - 1
// of one that goes in rotated left by 8 (words 1 and 3). Both kinds of round
// use the same four masks; the bytes of the other two words are looked up
// too, and never used.
constexpr __mmask64 BoxLanes(int j) { return (__mmask64{0x101} << j) | (__mmask64{0x1010} << ((j + 3) & 3)); }

// Entries of the pair (Low, High) by the bytes of x, in the lanes Lanes and
// zero elsewhere. The form that overwrites its index is written out: left to
// itself the compiler picks the one that overwrites a table, and pays a copy
// of a whole table per lookup.
[[gnu::always_inline]] inline W PermuteLanes(__mmask64 Lanes, V Low, W x, V High) {
  V i = _mm512_castsi128_si512(x);
  asm("vpermi2b %[high], %[low], %[i]%{%[lanes]%}%{z%}"
      : [i] "+v"(i)
      : [low] "v"(Low), [high] "v"(High), [lanes] "Yk"(Lanes));
  return _mm512_castsi512_si128(i);
}

// Every byte of the block through its S-box in a round.
[[gnu::always_inline]] inline W Look(const Held& t, W x) {
  const W top = _mm_cmpgt_epi8(_mm_setzero_si128(), x);
  W diff[4], low[4];
  for (int j = 0; j < 4; ++j) diff[j] = PermuteLanes(BoxLanes(j), t.T[j][2], x, t.T[j][3]);
  for (int j = 0; j < 4; ++j) low[j] = PermuteLanes(BoxLanes(j), t.T[j][0], x, t.T[j][1]);
  const W d01 = _mm_ternarylogic_epi32(diff[0], diff[1], top, 0xA8);  // (d0 | d1) & top
  const W d23 = _mm_ternarylogic_epi32(diff[2], diff[3], top, 0xA8);
  const W a = _mm_ternarylogic_epi32(low[0], low[1], d01, 0x96);
  const W b = _mm_ternarylogic_epi32(low[2], low[3], d23, 0x96);
  return _mm_xor_si128(a, b);
}

// Where byte P of g's input of word k (0 for a, 1 for b, rotated) lies in a
// round whose words a and b are words A and A + 1.
constexpr int InputAt(int A, int k, int P) { return k == 0 ? 4 * A + P : 4 * (A + 1) + ((P + 3) & 3); }

// The input byte P that output byte J of the MDS product takes as its term
// N of factor F, or -1 where it has fewer.
constexpr int TermInput(MdsFactor F, int N, int J) {
  for (int P = 0, n = 0; P < 4; ++P)
    if (MdsColumn[P][J] == F && n++ == N) return P;
  return -1;
}

// Term N of factor F of each output byte: of g of a into lane C, of g of b
// into lane D; zero where a byte has fewer terms of F.
constexpr Index16 Term(int A, MdsFactor F, int N, int C, int D) {
  Index16 r{};
  for (std::uint8_t& b : r.b) b = Zero;
  for (int k = 0; k < 2; ++k)
    for (int J = 0; J < 4; ++J)
      if (const int P = TermInput(F, N, J); P >= 0) r.b[4 * (k == 0 ? C : D) + J] = static_cast<std::uint8_t>(InputAt(A, k, P));
  return r;
}

// Each output byte of the MDS product takes one byte as it is and no more
// than two of each other factor: the shuffles of the terms, here and for a
// few blocks, are built for that.
constexpr bool AtMostTwo() {
  for (int J = 0; J < 4; ++J) {
    if (TermInput(Mds01, 0, J) < 0 || TermInput(Mds01, 1, J) >= 0) return false;
    if (TermInput(Mds5B, 2, J) >= 0 || TermInput(MdsEF, 2, J) >= 0) return false;
  }
  return true;
}
static_assert(AtMostTwo());

template <int A>
struct Terms {
  static constexpr int C = A == 0 ? 2 : 0, D = C + 1;
  static constexpr Index16 One = Term(A, Mds01, 0, C, D), B0 = Term(A, Mds5B, 0, C, D),
                           B1 = Term(A, Mds5B, 1, C, D), E0 = Term(A, MdsEF, 0, C, D),
                           E1 = Term(A, MdsEF, 1, C, D);
};

// g of a in lane C and g of b in lane D, from the looked-up bytes s and
// their products by 5B and EF.
template <int A>
[[gnu::always_inline]] inline W Mds(W s, W x5B, W xEF) {
  using T = Terms<A>;
  const W one = _mm_ternarylogic_epi32(_mm_shuffle_epi8(s, Load(T::One)), _mm_shuffle_epi8(x5B, Load(T::B0)),
                                       _mm_shuffle_epi8(x5B, Load(T::B1)), 0x96);
  return _mm_ternarylogic_epi32(one, _mm_shuffle_epi8(xEF, Load(T::E0)), _mm_shuffle_epi8(xEF, Load(T::E1)), 0x96);
}

// Four words, word L being Value and the others zero: per-lane shift and
// rotate counts.
struct alignas(16) Words4 {
  std::uint32_t w[4];
};
constexpr Words4 OnlyLane(int L, std::uint32_t Value) {
  Words4 r{};
  r.w[L] = Value;
  return r;
}
W Load(const Words4& w) { return _mm_load_si128(reinterpret_cast<const __m128i*>(w.w)); }
template <int L, std::uint32_t Value>
inline constexpr Words4 Lane = OnlyLane(L, Value);

// Round keys K(2r + 8) and K(2r + 9) in lanes C and C + 1, zeros elsewhere.
template <int C>
[[gnu::always_inline]] inline W RoundKeys(const std::uint32_t* K) {
  long long pair;
  __builtin_memcpy(&pair, K, sizeof pair);
  return C == 0 ? _mm_set_epi64x(0, pair) : _mm_set_epi64x(pair, 0);
}

// One round in which words A and A + 1 go into g and the other two, c and
// d, take its output: c = (c ^ F0) >>> 1 and d = (d <<< 1) ^ F1 encrypting,
// c = (c <<< 1) ^ F0 and d = (d ^ F1) >>> 1 decrypting. F, the keys and the
// rotate counts are zero in the lanes of a and b, so plain vector operations
// leave those words alone: a masked one costs a step more. g takes a and b
// from In, whose lanes of c and d are not read; In is x but in the first
// round of a chained block (see ChainStep).
template <int A, bool Encrypting>
[[gnu::always_inline]] inline W Round(const Held& t, W In, W x, const std::uint32_t* K) {
  constexpr int C = A == 0 ? 2 : 0, D = C + 1;
  constexpr long long m5B = static_cast<long long>(MatrixOf(Mds5B)), mEF = static_cast<long long>(MatrixOf(MdsEF));
  const W s = Look(t, In);
  const W z = Mds<A>(s, _mm_gf2p8affine_epi64_epi8(s, _mm_set1_epi64x(m5B), 0),
                     _mm_gf2p8affine_epi64_epi8(s, _mm_set1_epi64x(mEF), 0));
  // z holds T0 in lane C and T1 in lane D; F0 = T0 + T1 + K(2r + 8) and
  // F1 = T0 + 2 T1 + K(2r + 9).
  const W f = _mm_add_epi32(_mm_sllv_epi32(z, Load(Lane<D, 1>)), _mm_add_epi32(_mm_shuffle_epi32(z, 0xB1), RoundKeys<C>(K)));
  // The rotate waits for the lookups, whose ports it shares: left to go
  // when the block comes in, it takes a slot from them.
  asm("" : "+v"(x) : "v"(s));
  x = _mm_rolv_epi32(x, Load(Lane<Encrypting ? D : C, 1>));
  x = _mm_xor_si128(x, f);
  return _mm_rolv_epi32(x, Load(Lane<Encrypting ? C : D, 31>));
}

// P, as a pointer the compiler must take as made from v: what is loaded
// through it stays after v in the code. Keys loaded before the rounds and
// kept in registers across them are spilled to the frame, where they would
// stay after the call; the processor still loads them as early as ever.
template <typename P, typename Vec>
[[gnu::always_inline]] inline P* After(P* Pointer, Vec v) {
  asm("" : "+r"(Pointer) : "v"(v));
  return Pointer;
}

W Subkeys(const std::uint32_t* K) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(K)); }

// The words leave the rounds in the order x2 x3 x0 x1.
W Swap(W x) { return _mm_shuffle_epi32(x, 0x4E); }

// The 16 rounds on a block x already whitened with K0..K3; the result still
// to be swapped and whitened with K4..K7. Swapped runs them on a block whose
// two halves are swapped, which gives a result that needs no swap. The first
// round's g takes its words from Early, which holds the same two words as x
// and may be known sooner. Fifteen is the block after 15 rounds.
template <bool Swapped = false>
[[gnu::always_inline]] inline W EncryptRounds(const Held& t, const std::uint32_t* K, W Early, W x, W& Fifteen) {
  constexpr int First = Swapped ? 2 : 0, Other = 2 - First;
  x = Round<First, true>(t, Early, x, K + 8);
  for (int r = 1; r < 15; r += 2) {
    x = Round<Other, true>(t, x, x, K + 8 + 2 * r);
    x = Round<First, true>(t, x, x, K + 10 + 2 * r);
  }
  Fifteen = x;
  return Round<Other, true>(t, x, x, K + 38);
}

[[gnu::always_inline]] inline W EncryptOne(const Held& t, const std::uint32_t* K, W In) {
  const W x = _mm_xor_si128(In, Subkeys(K));
  W fifteen;
  const W r = EncryptRounds(t, K, x, x, fifteen);
  return _mm_xor_si128(Swap(r), Subkeys(After(K, r) + 4));
}

[[gnu::always_inline]] inline W DecryptOne(const Held& t, const std::uint32_t* K, W In) {
  W x = Swap(_mm_xor_si128(In, Subkeys(K + 4)));
  for (int r = 14; r >= 0; r -= 2) {
    x = Round<2, false>(t, x, x, K + 10 + 2 * r);
    x = Round<0, false>(t, x, x, K + 8 + 2 * r);
  }
  return _mm_xor_si128(x, Subkeys(After(K, x)));
}

W LoadBlock(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
void StoreBlock(void* p, W x) { _mm_storeu_si128(static_cast<__m128i*>(p), x); }

// A few independent blocks, up to Few, for latency: a short message's
// blocks cost one batch of the rounds above whatever their count. Blocks 0
// to 3 are the lanes of x[0], 4 to 7 those of x[1], four words each as in
// the one-block rounds; a round's eight S-box bytes of block k and of block
// k + 4 share lane k of one vector, so the eight permutes of the boxes
// look up every block at once.
constexpr std::size_t Few = 8;

// Byte j of word A in byte j of half H of each lane, byte j - 1 of word
// A + 1 in byte 4 + j; zeros in the other half.
constexpr Index16 FewInputOf(int A, int H) {
  Index16 r{};
  for (int i = 0; i < 16; ++i) r.b[i] = Zero;
  for (int j = 0; j < 4; ++j) {
    r.b[8 * H + j] = static_cast<std::uint8_t>(4 * A + j);
    r.b[8 * H + 4 + j] = static_cast<std::uint8_t>(4 * (A + 1) + ((j + 3) & 3));
  }
  return r;
}
inline constexpr Index16 FewInput[2][2] = {{FewInputOf(0, 0), FewInputOf(0, 1)}, {FewInputOf(2, 0), FewInputOf(2, 1)}};

// Term N (0 or 1) of the bytes of s that output byte J of each 4-byte group
// takes with factor F; zero where it has fewer. No output byte takes more
// than two terms of one factor.
constexpr Index16 FewTerm(MdsFactor F, int N) {
  Index16 r{};
  for (int G = 0; G < 4; ++G)
    for (int J = 0; J < 4; ++J) {
      const int P = TermInput(F, N, J);
      r.b[4 * G + J] = P < 0 ? Zero : static_cast<std::uint8_t>(4 * G + P);
    }
  return r;
}
inline constexpr Index16 FewOne = FewTerm(Mds01, 0), Few5B0 = FewTerm(Mds5B, 0), Few5B1 = FewTerm(Mds5B, 1),
                         FewEF0 = FewTerm(MdsEF, 0), FewEF1 = FewTerm(MdsEF, 1);

V Lanes(const Index16& i) { return _mm512_broadcast_i32x4(Load(i)); }

// The same 16-bit mask in every lane.
constexpr __mmask16 EveryLane(unsigned m) { return static_cast<__mmask16>(m * 0x1111u); }

// Every byte of x through S-box i mod 4, merged as the one-block rounds
// merge. Bit 7 of each byte is spread over the byte by an affine product
// whose every row takes bit 7 alone.
[[gnu::always_inline]] inline V LookFew(const Boxes& b, V x) {
  const V top = _mm512_gf2p8affine_epi64_epi8(x, _mm512_set1_epi64(static_cast<long long>(0x8080808080808080)), 0);
  V diff[4], low[4];
  for (int j = 0; j < 4; ++j) {
    const __mmask64 lanes = __mmask64{0x1111111111111111} << j;
    diff[j] = _mm512_maskz_permutex2var_epi8(lanes, b.Part(j, 2), x, b.Part(j, 3));
    low[j] = _mm512_maskz_permutex2var_epi8(lanes, b.Part(j, 0), x, b.Part(j, 1));
  }
  const V d01 = _mm512_ternarylogic_epi32(diff[0], diff[1], top, 0xA8);
  const V d23 = _mm512_ternarylogic_epi32(diff[2], diff[3], top, 0xA8);
  return _mm512_xor_si512(_mm512_ternarylogic_epi32(low[0], low[1], d01, 0x96),
                          _mm512_ternarylogic_epi32(low[2], low[3], d23, 0x96));
}

// g of words A and A + 1 of every block, then the round on words c and d,
// as Round does for one block.
template <int A, bool Encrypting>
[[gnu::always_inline]] inline void RoundFew(const Boxes& Tables, V (&x)[2], const std::uint32_t* K) {
  constexpr unsigned c = A == 0 ? 0x4 : 0x1, d = A == 0 ? 0x8 : 0x2;
  const V u = _mm512_or_si512(_mm512_shuffle_epi8(x[0], Lanes(FewInput[A / 2][0])),
                              _mm512_shuffle_epi8(x[1], Lanes(FewInput[A / 2][1])));
  const V s = LookFew(Tables, u);
  // Byte J of each group: g of a in the even words, g of b in the odd.
  const V one = _mm512_shuffle_epi8(s, Lanes(FewOne));
  const V b = _mm512_xor_si512(_mm512_shuffle_epi8(s, Lanes(Few5B0)), _mm512_shuffle_epi8(s, Lanes(Few5B1)));
  const V e = _mm512_xor_si512(_mm512_shuffle_epi8(s, Lanes(FewEF0)), _mm512_shuffle_epi8(s, Lanes(FewEF1)));
  const V z = _mm512_ternarylogic_epi32(one, Times<Mds5B>(b), Times<MdsEF>(e), 0x96);
  // F0 = t0 + t1 + K(2r + 8) in the even words, F1 = t0 + 2 t1 + K(2r + 9)
  // in the odd.
  long long pair;
  __builtin_memcpy(&pair, K, sizeof pair);
  const V keys = _mm512_set1_epi64(pair);
  const V own = _mm512_add_epi32(z, _mm512_mask_add_epi32(keys, 0xAAAA, keys, z));
  const V f = _mm512_add_epi32(_mm512_shuffle_epi32(z, _MM_PERM_CDAB), own);
  // The first half of each lane is block k's, the second block k + 4's.
  const V f0 = A == 0 ? _mm512_shuffle_epi32(f, _MM_PERM_BABA) : f;
  const V f1 = A == 0 ? f : _mm512_shuffle_epi32(f, _MM_PERM_DCDC);
  const V fs[2] = {f0, f1};
  for (int i = 0; i < 2; ++i) {
    V y = _mm512_mask_rol_epi32(x[i], EveryLane(Encrypting ? d : c), x[i], 1);
    y = _mm512_mask_xor_epi32(y, EveryLane(c | d), y, fs[i]);
    x[i] = _mm512_mask_ror_epi32(y, EveryLane(Encrypting ? c : d), y, 1);
  }
}

V LaneKeys(const std::uint32_t* K) { return _mm512_broadcast_i32x4(Subkeys(K)); }

// Two blocks' registers and the constants leave no room for all sixteen
// tables, so each round reads them from the scratch, passed After the last
// round: held from round to round, some would be spilled to the frame and
// outlive the call there.
template <bool Encrypting>
void CipherFew(const Boxes& b, const std::uint32_t* K, V (&x)[2]) {
  for (V& v : x) v = _mm512_xor_si512(v, LaneKeys(Encrypting ? K : K + 4));
  if constexpr (Encrypting) {
    for (int r = 0; r < 16; r += 2) {
      RoundFew<0, true>(*After(&b, x[0]), x, K + 8 + 2 * r);
      RoundFew<2, true>(*After(&b, x[0]), x, K + 10 + 2 * r);
    }
    const V last = LaneKeys(After(K, x[0]) + 4);
    for (V& v : x) v = _mm512_xor_si512(_mm512_shuffle_epi32(v, _MM_PERM_BADC), last);
  } else {
    for (V& v : x) v = _mm512_shuffle_epi32(v, _MM_PERM_BADC);
    for (int r = 14; r >= 0; r -= 2) {
      RoundFew<2, false>(*After(&b, x[0]), x, K + 10 + 2 * r);
      RoundFew<0, false>(*After(&b, x[0]), x, K + 8 + 2 * r);
    }
    const V last = LaneKeys(After(K, x[0]));
    for (V& v : x) v = _mm512_xor_si512(v, last);
  }
}

// n blocks (1 to Few) from In to Out, under masks: nothing past them read or
// written. n is the caller's, not secret.
template <bool Encrypting>
void RunFew(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t n) {
  Boxes b(Key.SBox);
  b.UpperAsDifferences();
  V x[2];
  for (std::size_t i = 0; i < 2; ++i) {
    const std::size_t w = n <= 4 * i ? 0 : 4 * (n - 4 * i < 4 ? n - 4 * i : 4);
    x[i] = Avx512::LoadPart(In + 64 * i, w);
  }
  CipherFew<Encrypting>(b, Key.SubKeys, x);
  for (std::size_t i = 0; i < 2; ++i) {
    const std::size_t w = n <= 4 * i ? 0 : 4 * (n - 4 * i < 4 ? n - 4 * i : 4);
    if (w != 0) Avx512::StorePart(Out + 64 * i, x[i], w);
  }
}

// The loop of the chained modes: the S-box bytes unfolded once for the run,
// the chain in a register from the first block to the last. Each block's
// cipher output e is what the next block's input is made from: in CBC the
// next plaintext block is added to it, in CFB this block's, in OFB nothing.
// That addition and both whitenings are one step between the rounds of one
// block and the next, and the swap of halves at the end of the rounds is
// left out of the way by running every other block on swapped halves. What
// is stored is worked out beside it.
//
// The two words that the next block's first round puts into g are e's words
// 0 and 1 with the same additions, and e's words 0 and 1 are the two that
// this block's last round put into g: they are there after 15 rounds. So the
// next block's first g is taken from that state, a round early, and its
// lookups run beside this block's last round; only its additions to c and d
// wait for the last round.
enum class Chained { Cbc, Cfb, Ofb };

// The whitening keys as a run's blocks take them: K4..K7, and K0..K7 added,
// in both orders of the halves. Scratch of one run, wiped when it ends.
struct Whitening {
  W Out, Both[2];

  explicit Whitening(const std::uint32_t* K)
      : Out(Subkeys(K + 4)), Both{Swap(_mm_xor_si128(Subkeys(K), Out)), _mm_xor_si128(Subkeys(K), Out)} {}
  ~Whitening() { SecureZero(this, sizeof *this); }
  Whitening(const Whitening&) = delete;
  Whitening& operator=(const Whitening&) = delete;
};

// One block of a run, its input x whitened and in the order of Swapped,
// Early the same but for the words that g does not take in the first round;
// gives the next block's input, whitened and in the other order, and makes
// Early the next block's. The keys and the block's bytes are loaded After
// its rounds.
template <Chained M, bool Swapped>
[[gnu::always_inline]] inline W ChainStep(const Held& t, const std::uint32_t* K, const Whitening& Keys, W x, W& Early,
                                          std::uint8_t* Block, bool Last, W& Chain) {
  W fifteen;
  const W r = EncryptRounds<Swapped>(t, K, Early, x, fifteen);
  const Whitening* w = After(&Keys, r);
  const std::uint8_t* in = After(Block, r);
  const W p = LoadBlock(in);
  const W e = _mm_xor_si128(Swapped ? r : Swap(r), w->Out);
  Chain = M == Chained::Cfb ? _mm_xor_si128(e, p) : e;
  StoreBlock(Block, M == Chained::Cbc ? e : _mm_xor_si128(e, p));
  if (Last) return x;
  const W added = M == Chained::Cbc ? LoadBlock(in + 16) : M == Chained::Cfb ? p : _mm_setzero_si128();
  const W next = Swapped ? added : Swap(added);
  Early = _mm_ternarylogic_epi32(fifteen, w->Both[Swapped], next, 0x96);
  return _mm_ternarylogic_epi32(r, w->Both[Swapped], next, 0x96);
}

template <Chained M>
void RunChain(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks) {
  if (Blocks == 0) return;
  Boxes b(Key.SBox);
  const Held t(b);
  const std::uint32_t* K = Key.SubKeys;
  const Whitening keys(K);
  W c = LoadBlock(Chain);
  W x = _mm_xor_si128(M == Chained::Cbc ? _mm_xor_si128(LoadBlock(Data), c) : c, Subkeys(K));
  W early = x;
  for (;;) {
    x = ChainStep<M, false>(t, K, keys, x, early, Data, Blocks == 1, c);
    if (--Blocks == 0) break;
    x = ChainStep<M, true>(t, K, keys, x, early, Data += 16, Blocks == 1, c);
    if (--Blocks == 0) break;
    Data += 16;
  }
  StoreBlock(Chain, c);
}

}  // namespace

void PermuteAvx512GfniEncrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
  if (Blocks == 0) return;
  if (Blocks <= Few) return RunFew<true>(Key, In, Out, Blocks);
  __m128i none = _mm_setzero_si128();
  Run<true, Mode::Ecb>(Key, In, Out, Blocks, none);
}

void PermuteAvx512GfniDecrypt(const KeyView& Key, const std::uint8_t* In, std::uint8_t* Out, std::size_t Blocks) {
  if (Blocks == 0) return;
  if (Blocks <= Few) return RunFew<false>(Key, In, Out, Blocks);
  __m128i none = _mm_setzero_si128();
  Run<false, Mode::Ecb>(Key, In, Out, Blocks, none);
}

void PermuteAvx512GfniCbcDecrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks) {
  RunChained<false, Mode::CbcDecrypt>(Key, Chain, Data, Blocks);
}

void PermuteAvx512GfniCfbDecrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks) {
  RunChained<true, Mode::CfbDecrypt>(Key, Chain, Data, Blocks);
}

// Each chained run unfolds the S-box bytes once, holds them in registers for
// all its blocks, and wipes the unfolded copy when it ends.
void PermuteAvx512GfniEncryptBlock(const KeyView& Key, const TQuadWord& In, TQuadWord& Out) {
  Boxes b(Key.SBox);
  const Held t(b);
  StoreBlock(Out.w, EncryptOne(t, Key.SubKeys, LoadBlock(In.w)));
}

void PermuteAvx512GfniDecryptBlock(const KeyView& Key, const TQuadWord& In, TQuadWord& Out) {
  Boxes b(Key.SBox);
  const Held t(b);
  StoreBlock(Out.w, DecryptOne(t, Key.SubKeys, LoadBlock(In.w)));
}

// C(i) = E(P(i) ^ C(i-1)).
void PermuteAvx512GfniCbcEncrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks) {
  RunChain<Chained::Cbc>(Key, Chain, Data, Blocks);
}

// C(i) = P(i) ^ E(C(i-1)).
void PermuteAvx512GfniCfbEncrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks) {
  RunChain<Chained::Cfb>(Key, Chain, Data, Blocks);
}

// O(i) = E(O(i-1)); out = in ^ O(i).
void PermuteAvx512GfniOfbCrypt(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks) {
  RunChain<Chained::Ofb>(Key, Chain, Data, Blocks);
}

}  // namespace Twofish::Core::Kernels

#endif
