// The subkeys on any CPU, through h over the fixed tables; the S-boxes on
// any CPU: per byte path, the stages before the last two
// through a 256-byte scratch table, then stage D and the MDS column per entry.
#include <bit>
#include <cstring>

#include "core/kernels/Kernels.h"
#include "core/math/H.h"
#include <twofish/SecureZero.h>

namespace Twofish::Core::Kernels {
namespace {

// A 256-byte table held as words, so a key byte is XORed in four at a time.
struct Scratch {
  std::uint32_t Words[64];
  std::uint8_t* Bytes() { return reinterpret_cast<std::uint8_t*>(Words); }
};

void LoadXor(Scratch& t, const std::uint8_t* q, std::uint8_t key) {
  std::memcpy(t.Words, q, 256);
  const std::uint32_t k4 = key * Rho;
  for (std::uint32_t& w : t.Words) w ^= k4;
}

// Each byte through q, then the key byte XORed in, a word at a time.
void PermuteXor(Scratch& t, const std::uint8_t* q, std::uint8_t key) {
  const std::uint32_t k4 = key * Rho;
  for (std::uint32_t& w : t.Words) {
    std::uint8_t b[4];
    std::memcpy(b, &w, 4);
    std::uint8_t p[4] = {q[b[0]], q[b[1]], q[b[2]], q[b[3]]};
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    w = v ^ k4;
  }
}

// The stages of byte path j before its last two, for all 256 values, in t:
// for a key of K pairs, the stages up to C with their key bytes.
template <int K>
void EarlyStages(int j, const std::uint32_t* L, Scratch& t) {
  if constexpr (K == 4) {
    LoadXor(t, StageQ(j, 0), Byte(L[3], j));
    PermuteXor(t, StageQ(j, 1), Byte(L[2], j));
    PermuteXor(t, StageQ(j, 2), Byte(L[1], j));
  } else if constexpr (K == 3) {
    LoadXor(t, StageQ(j, 1), Byte(L[2], j));
    PermuteXor(t, StageQ(j, 2), Byte(L[1], j));
  } else {
    LoadXor(t, StageQ(j, 2), Byte(L[1], j));
  }
}

// S-boxes j and j + 1 (j even) in full: stage D and the MDS column per entry.
// The two entries of one byte value sit side by side in the interleaved
// layout, so each pair goes out in one 64-bit store.
template <int K>
void BuildSBoxPair(int j, const std::uint32_t* L, Scratch (&t)[2], std::uint32_t* SBox) {
  EarlyStages<K>(j, L, t[0]);
  EarlyStages<K>(j + 1, L, t[1]);
  const std::uint8_t* qA = StageQ(j, 3);
  const std::uint8_t* qB = StageQ(j + 1, 3);
  const std::uint8_t lA = Byte(L[0], j);
  const std::uint8_t lB = Byte(L[0], j + 1);
  const std::uint32_t* mA = MDSTable[j];
  const std::uint32_t* mB = MDSTable[j + 1];
  const std::uint8_t* cA = t[0].Bytes();
  const std::uint8_t* cB = t[1].Bytes();
  std::uint32_t* out = SBox + (j >> 1) * 512;
  // Four values of x per step: one word of each scratch table, split in
  // registers, rather than a byte load per entry.
  for (int x = 0; x < 256; x += 4) {
    std::uint32_t wA, wB;
    std::memcpy(&wA, cA + x, 4);
    std::memcpy(&wB, cB + x, 4);
    for (int i = 0; i < 4; ++i) {
      const int at = std::endian::native == std::endian::little ? 8 * i : 24 - 8 * i;
      const std::uint32_t pair[2] = {mA[qA[(wA >> at) & 0xFF] ^ lA], mB[qB[(wB >> at) & 0xFF] ^ lB]};
      std::memcpy(out + 2 * (x + i), pair, sizeof pair);
    }
  }
}

template <int K>
void SubKeysWith(const std::uint32_t* Me, const std::uint32_t* Mo, std::uint32_t* SubKeys) {
  std::uint32_t X = 0;
  for (int i = 0; i < 20; ++i, X += 2 * Rho) {
    const std::uint32_t A = HWith<K>(X, Me);
    const std::uint32_t B = std::rotl(HWith<K>(X + Rho, Mo), 8);
    SubKeys[2 * i] = A + B;
    SubKeys[2 * i + 1] = std::rotl(A + 2 * B, 9);
  }
}

}  // namespace

void KeysTablesSubKeys(int Pairs, const std::uint32_t* Me, const std::uint32_t* Mo, std::uint32_t* SubKeys) {
  if (Pairs == 4) {
    SubKeysWith<4>(Me, Mo, SubKeys);
  } else if (Pairs == 3) {
    SubKeysWith<3>(Me, Mo, SubKeys);
  } else {
    SubKeysWith<2>(Me, Mo, SubKeys);
  }
}

void KeysTablesSBoxes(int Pairs, const std::uint32_t* L, std::uint32_t* SBox) {
  Scratch t[2];
  if (Pairs == 4) {
    BuildSBoxPair<4>(0, L, t, SBox);
    BuildSBoxPair<4>(2, L, t, SBox);
  } else if (Pairs == 3) {
    BuildSBoxPair<3>(0, L, t, SBox);
    BuildSBoxPair<3>(2, L, t, SBox);
  } else {
    BuildSBoxPair<2>(0, L, t, SBox);
    BuildSBoxPair<2>(2, L, t, SBox);
  }
  SecureZero(t, sizeof t);
}

}  // namespace Twofish::Core::Kernels
