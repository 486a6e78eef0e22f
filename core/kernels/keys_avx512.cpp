// The subkeys and S-boxes by byte shuffles, with AVX-512, 64 values of x per vector.
//
// Built with -mavx512f -mavx512bw and called only when the CPU has them.
// Everything here stays in this file (see Gather.h).
#if defined(__x86_64__) || defined(__i386__)

#include "core/x86/Avx512Intrinsics.h"
#include "core/KeyBuild.h"

namespace Twofish::Core::Kernels {
namespace {

// Supplies Shuffler with its vector operations as thin static wrappers, so the two functions at
// the end only choose this struct as the template argument and pass their arguments on. Shuffles
// and unpacks stay within each 16-byte lane, so unpacked results are ordered per lane, not across
// the whole vector.
struct Avx512 {
  using V = __m512i;
  static constexpr int Lanes = 4;

  // The 16 bytes are repeated in all four lanes because Look can only reach entries in its own
  // lane.
  static V Table(const std::uint8_t* t) {
    return _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t)));
  }
  static V Bytes(std::uint32_t b) { return _mm512_set1_epi8(static_cast<char>(b)); }
  static V Load(const std::uint8_t* p) { return _mm512_loadu_si512(p); }
  static void Store(std::uint32_t* p, V v) { _mm512_storeu_si512(p, v); }
  // An index byte selects by its low four bits, but a set top bit gives zero: 0x13 picks entry 3,
  // 0x80 yields 0.
  static V Look(V table, V index) { return _mm512_shuffle_epi8(table, index); }
  static V Xor(V a, V b) { return _mm512_xor_si512(a, b); }
  static V And(V a, V b) { return _mm512_and_si512(a, b); }
  static V Or(V a, V b) { return _mm512_or_si512(a, b); }
  // Complements the first operand, ~a & b, so the argument order matters.
  static V AndNot(V a, V b) { return _mm512_andnot_si512(a, b); }
  // Shifts 16-bit halves, so bits cross bytes: 0xAB12 becomes 0x0AB1, and only a mask of 0x0F
  // leaves clean nibbles.
  static V Shr4(V a) { return _mm512_srli_epi16(a, 4); }
  static V Shl4(V a) { return _mm512_slli_epi16(a, 4); }
  static V AddBytes(V a, V b) { return _mm512_add_epi8(a, b); }
  static V Unpack8Lo(V a, V b) { return _mm512_unpacklo_epi8(a, b); }
  static V Unpack8Hi(V a, V b) { return _mm512_unpackhi_epi8(a, b); }
  static V Unpack16Lo(V a, V b) { return _mm512_unpacklo_epi16(a, b); }
  static V Unpack16Hi(V a, V b) { return _mm512_unpackhi_epi16(a, b); }
  static V Unpack32Lo(V a, V b) { return _mm512_unpacklo_epi32(a, b); }
  static V Unpack32Hi(V a, V b) { return _mm512_unpackhi_epi32(a, b); }
};

}  // namespace
}  // namespace Twofish::Core::Kernels

#include "core/kernels/KeyShuffle.h"

namespace Twofish::Core::Kernels {

void SubKeysAvx512(int Pairs, const std::uint32_t* Me, const std::uint32_t* Mo, std::uint32_t* SubKeys) {
  const Shuffler<Avx512> s;
  s.SubKeys(Pairs, Me, Mo, SubKeys);
}

void SBoxesAvx512(int Pairs, const std::uint32_t* L, std::uint32_t* SBox) {
  const Shuffler<Avx512> s;
  s.SBoxes(Pairs, L, SBox);
}

}  // namespace Twofish::Core::Kernels

#endif
