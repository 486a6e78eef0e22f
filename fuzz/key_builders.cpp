// Every key builder the CPU offers (tables, AVX2 and AVX-512 shuffles) on any key
// words, against the key schedule written out from its definition: the
// q-permutations of each byte path and the MDS matrix multiplied out in the
// field, not the merged tables the builders use. Key words beyond the key
// size are filled too, and must take no part.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzInput.h"
#include "Target.h"
#include "core/dispatch/Registry.h"
#include "core/math/Tables.h"

namespace Twofish::Fuzz {
namespace {

// The q of each stage of byte path j: the stages of key words L3, L2, L1
// and L0 (as far as the key has them), then the last one.
constexpr int StageQ[4][5] = {{1, 1, 0, 0, 1}, {0, 1, 1, 0, 0}, {0, 0, 0, 1, 1}, {1, 0, 1, 1, 0}};

constexpr std::uint8_t Mds[4][4] = {
    {0x01, 0xEF, 0x5B, 0x5B}, {0x5B, 0xEF, 0xEF, 0x01}, {0xEF, 0x5B, 0x01, 0xEF}, {0xEF, 0x01, 0xEF, 0x5B}};

// Multiplication modulo x^8 + x^6 + x^5 + x^3 + 1.
std::uint8_t Mul(std::uint8_t A, std::uint8_t B) {
  unsigned R = 0;
  unsigned X = A;
  for (; B != 0; B >>= 1, X <<= 1) {
    if (X & 0x100) X ^= 0x169;
    if (B & 1) R ^= X;
  }
  return static_cast<std::uint8_t>(R);
}

std::uint8_t ByteOf(std::uint32_t W, int J) { return static_cast<std::uint8_t>(W >> (8 * J)); }

// Byte path j of h for input byte Y: the q's with L's bytes between them.
std::uint8_t Path(int J, std::uint8_t Y, const std::uint32_t* L, int Pairs) {
  const std::uint8_t* Q[2] = {Core::Q0, Core::Q1};
  for (int Stage = 4 - Pairs; Stage < 4; ++Stage) Y = Q[StageQ[J][Stage]][Y] ^ ByteOf(L[3 - Stage], J);
  return Q[StageQ[J][4]][Y];
}

// Column j of the MDS matrix times Y.
std::uint32_t Column(int J, std::uint8_t Y) {
  std::uint32_t Z = 0;
  for (int I = 0; I < 4; ++I) Z |= std::uint32_t{Mul(Mds[I][J], Y)} << (8 * I);
  return Z;
}

std::uint32_t H(std::uint32_t X, const std::uint32_t* L, int Pairs) {
  std::uint32_t Z = 0;
  for (int J = 0; J < 4; ++J) Z ^= Column(J, Path(J, ByteOf(X, J), L, Pairs));
  return Z;
}

void ReferenceSubKeys(int Pairs, const std::uint32_t* Me, const std::uint32_t* Mo, std::uint32_t* K) {
  constexpr std::uint32_t Rho = 0x01010101;
  for (std::uint32_t I = 0; I < 20; ++I) {
    const std::uint32_t A = H(2 * I * Rho, Me, Pairs);
    const std::uint32_t B = std::rotl(H((2 * I + 1) * Rho, Mo, Pairs), 8);
    K[2 * I] = A + B;
    K[2 * I + 1] = std::rotl(A + 2 * B, 9);
  }
}

// S-box j at byte b sits at SBox[(j / 2) * 512 + 2b + j % 2].
void ReferenceSBoxes(int Pairs, const std::uint32_t* L, std::uint32_t* SBox) {
  for (int J = 0; J < 4; ++J)
    for (int B = 0; B < 256; ++B)
      SBox[(J >> 1) * 512 + 2 * B + (J & 1)] = Column(J, Path(J, static_cast<std::uint8_t>(B), L, Pairs));
}

std::uint32_t Word(TFuzzInput& In) {
  std::uint32_t W = 0;
  for (int I = 0; I < 4; ++I) W |= std::uint32_t{In.Byte()} << (8 * I);
  return W;
}

}  // namespace

void Check(TFuzzInput& In) {
  Core::RequireTables();
  const int Pairs = 2 + In.Byte() % 3;
  std::uint32_t L[4], Me[4], Mo[4];
  for (auto* Words : {L, Me, Mo})
    for (int I = 0; I < 4; ++I) Words[I] = Word(In);

  std::uint32_t WantKeys[40], WantSBox[1024];
  ReferenceSubKeys(Pairs, Me, Mo, WantKeys);
  ReferenceSBoxes(Pairs, L, WantSBox);
  for (const Core::KeySetupKernel& Builder : Core::KeySetupKernels()) {
    // Canaries, so that a word left unwritten is seen.
    std::uint32_t Keys[40], SBox[1024];
    std::memset(Keys, 0xA5, sizeof Keys);
    std::memset(SBox, 0x5A, sizeof SBox);
    Builder.SubKeys(Pairs, Me, Mo, Keys);
    Builder.SBoxes(Pairs, L, SBox);
    Require(std::memcmp(Keys, WantKeys, sizeof Keys) == 0, "subkeys match the reference");
    Require(std::memcmp(SBox, WantSBox, sizeof SBox) == 0, "S-boxes match the reference");
  }
}

}  // namespace Twofish::Fuzz
