// GHASH on any CPU, with nothing looked up: each 64 by 64-bit carry-less
// product is made of integer products of the operands' bits taken five
// apart. In such a product the terms that land on one bit number at most 13,
// so their sum stays inside the five bits up to the next bit of the same
// kind, and its lowest bit is the carry-less sum. 25 multiplies per 64-bit
// product, three products per block (Karatsuba), then the reduction by
// shifts.
#include <cstddef>
#include <cstdint>

#include "core/kernels/Kernels.h"

namespace Twofish::Core::Kernels {
namespace {

__extension__ typedef unsigned __int128 U128;

// Bits 0, 5, 10, ... of a word, shifted up by Class.
constexpr std::uint64_t EveryFifth(int Class) {
  std::uint64_t m = 0;
  for (int i = Class; i < 64; i += 5) m |= std::uint64_t{1} << i;
  return m;
}

constexpr U128 EveryFifthWide(int Class) {
  U128 m = 0;
  for (int i = Class; i < 128; i += 5) m |= U128{1} << i;
  return m;
}

constexpr std::uint64_t Spread[5] = {EveryFifth(0), EveryFifth(1), EveryFifth(2), EveryFifth(3), EveryFifth(4)};
constexpr U128 SpreadWide[5] = {EveryFifthWide(0), EveryFifthWide(1), EveryFifthWide(2), EveryFifthWide(3),
                                EveryFifthWide(4)};

U128 Clmul64(std::uint64_t A, std::uint64_t B) {
  std::uint64_t a[5], b[5];
  for (int i = 0; i < 5; ++i) a[i] = A & Spread[i], b[i] = B & Spread[i];
  U128 r = 0;
  for (int c = 0; c < 5; ++c) {
    U128 s = 0;
    for (int i = 0; i < 5; ++i) s ^= U128{a[i]} * b[(c + 5 - i) % 5];
    r |= s & SpreadWide[c];
  }
  return r;
}

std::uint64_t Low(U128 x) { return static_cast<std::uint64_t>(x); }
std::uint64_t High(U128 x) { return static_cast<std::uint64_t>(x >> 64); }

// The 256-bit product of the bit-reflected elements is the reflection of the
// true product shifted right by one; shifted back, its upper half holds the
// coefficients of x^0..x^127 and its lower half those of x^128..x^255, which
// fold down as x^128 = x^7 + x^2 + x + 1.
void Multiply(const std::uint64_t A[2], const std::uint64_t B[2], std::uint64_t Out[2]) {
  const U128 lo = Clmul64(A[0], B[0]);
  const U128 hi = Clmul64(A[1], B[1]);
  const U128 mid = Clmul64(A[0] ^ A[1], B[0] ^ B[1]) ^ lo ^ hi;
  std::uint64_t x0 = Low(lo), x1 = High(lo) ^ Low(mid), x2 = Low(hi) ^ High(mid), x3 = High(hi);
  x3 = x3 << 1 | x2 >> 63;
  x2 = x2 << 1 | x1 >> 63;
  x1 = x1 << 1 | x0 >> 63;
  x0 <<= 1;
  const std::uint64_t d = x1 ^ x0 << 63 ^ x0 << 62 ^ x0 << 57;
  const std::uint64_t h1 = d ^ d >> 1 ^ d >> 2 ^ d >> 7;
  const std::uint64_t h0 = x0 ^ (x0 >> 1 | d << 63) ^ (x0 >> 2 | d << 62) ^ (x0 >> 7 | d << 57);
  Out[0] = x2 ^ h0;
  Out[1] = x3 ^ h1;
}

std::uint64_t LoadBig(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
  return v;
}

void StoreBig(std::uint8_t* p, std::uint64_t v) {
  for (int i = 7; i >= 0; --i, v >>= 8) p[i] = static_cast<std::uint8_t>(v);
}

}  // namespace

void GhashAbsorb(const HashKey& Key, std::uint8_t Y[16], const std::uint8_t* Data, std::size_t Blocks) {
  const std::uint64_t* h = Key.Powers[HashPowers - 1];
  std::uint64_t y[2] = {LoadBig(Y + 8), LoadBig(Y)};
  for (; Blocks > 0; --Blocks, Data += 16) {
    y[0] ^= LoadBig(Data + 8);
    y[1] ^= LoadBig(Data);
    Multiply(y, h, y);
  }
  StoreBig(Y, y[1]);
  StoreBig(Y + 8, y[0]);
}

}  // namespace Twofish::Core::Kernels
