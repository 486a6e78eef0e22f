// Counter blocks four to a register, and the keystream added 64 bytes at a
// time, with AVX-512 F and BW: no branch and no address depends on the
// counter or the data (a carry is a mask, a short end a masked load and
// store). Built with AVX-512 F, BW and VL; called only when the CPU has them.
#if defined(__x86_64__) || defined(__i386__)

#include <cstddef>
#include <cstdint>

#include "core/kernels/Kernels.h"

#include "core/kernels/x86/Intrinsics.h"

namespace Twofish::Core::Kernels {
namespace {

using V = __m512i;

// Each 8-byte half of each block in reverse order: the two native words of a
// block, high first, to its big-endian bytes.
V Big(V x) {
  const V order = _mm512_broadcast_i32x4(_mm_set_epi8(8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7));
  return _mm512_shuffle_epi8(x, order);
}

// The blocks as words [High, Low] per block, four blocks a register.
// X + Add, where Add holds amounts for the low words (and zeros for the high
// ones): counting all 128 bits, a low word that came out below what it was
// carries one into its high word; the two words of each block swapped put
// the low ones' comparison where the high ones are. Counting the low 32
// bits, only the low half of each low word adds, and wraps by itself.
V Plus(V X, V Add, bool Low32) {
  if (Low32) return _mm512_mask_add_epi32(X, 0x4444, X, Add);
  const V sum = _mm512_add_epi64(X, Add);
  const __mmask8 carried = _mm512_mask_cmplt_epu64_mask(0x55, _mm512_shuffle_epi32(sum, _MM_PERM_BADC),
                                                        _mm512_shuffle_epi32(X, _MM_PERM_BADC));
  return _mm512_mask_add_epi64(sum, carried, sum, _mm512_set1_epi64(1));
}

}  // namespace

void CounterAvx512Blocks(std::uint64_t High, std::uint64_t Low, bool Low32, std::uint8_t* Out, std::size_t N) {
  const auto h = static_cast<long long>(High), l = static_cast<long long>(Low);
  const V first = _mm512_set_epi64(l, h, l, h, l, h, l, h);
  // Each register is the first block plus its lanes' distances from it, so
  // that no register waits on the one before (a carry costs a few cycles).
  V lanes = Low32 ? _mm512_set_epi32(0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0)
                  : _mm512_set_epi64(3, 0, 2, 0, 1, 0, 0, 0);
  const V four = Low32 ? _mm512_set1_epi32(4) : _mm512_set_epi64(4, 0, 4, 0, 4, 0, 4, 0);
  for (; N >= 4; N -= 4, Out += 64) {
    _mm512_storeu_si512(Out, Big(Plus(first, lanes, Low32)));
    lanes = Low32 ? _mm512_add_epi32(lanes, four) : _mm512_add_epi64(lanes, four);
  }
  if (N > 0) _mm512_mask_storeu_epi64(Out, static_cast<__mmask8>((1u << (2 * N)) - 1), Big(Plus(first, lanes, Low32)));
}

void CounterAvx512Add(std::uint8_t* Out, const std::uint8_t* In, const std::uint8_t* Stream, std::size_t Bytes) {
  for (; Bytes >= 64; Bytes -= 64, Out += 64, In += 64, Stream += 64)
    _mm512_storeu_si512(Out, _mm512_xor_si512(_mm512_loadu_si512(In), _mm512_loadu_si512(Stream)));
  if (Bytes > 0) {
    const __mmask64 m = _cvtu64_mask64((~std::uint64_t{0}) >> (64 - Bytes));
    _mm512_mask_storeu_epi8(Out, m,
                            _mm512_xor_si512(_mm512_maskz_loadu_epi8(m, In), _mm512_maskz_loadu_epi8(m, Stream)));
  }
}

}  // namespace Twofish::Core::Kernels

#endif
