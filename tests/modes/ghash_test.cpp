// The GHASH kernels, each with the powers of H it makes itself, against a
// bit-by-bit model of the field written here, over every count of blocks
// around their widths and runs.
#include <gtest/gtest.h>

#include <random>

#include "modes/CoreKernels.h"
#include "modes/Ghash.h"
#include "support/Hex.h"

namespace Twofish::Test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Random(std::size_t n, unsigned Seed) {
  std::mt19937 rng(Seed);
  Bytes b(n);
  for (auto& v : b) v = static_cast<std::uint8_t>(rng());
  return b;
}

// X * H one bit of X at a time, in GCM's bit order: bit 0 is the top bit of
// byte 0, and each step multiplies V by x, folding in 0xE1.
void ModelMultiply(std::uint8_t X[16], const std::uint8_t H[16]) {
  std::uint8_t z[16] = {}, v[16];
  std::copy(H, H + 16, v);
  for (int i = 0; i < 128; ++i) {
    if ((X[i / 8] >> (7 - i % 8)) & 1)
      for (int k = 0; k < 16; ++k) z[k] ^= v[k];
    const bool low = v[15] & 1;
    for (int k = 15; k > 0; --k) v[k] = static_cast<std::uint8_t>(v[k] >> 1 | v[k - 1] << 7);
    v[0] >>= 1;
    if (low) v[0] ^= 0xE1;
  }
  std::copy(z, z + 16, X);
}

Bytes ModelGhash(const Bytes& H, const Bytes& Y0, const Bytes& Data) {
  Bytes y = Y0;
  for (std::size_t at = 0; at < Data.size(); at += 16) {
    for (int k = 0; k < 16; ++k) y[k] ^= Data[at + k];
    ModelMultiply(y.data(), H.data());
  }
  return y;
}

TEST(Ghash, EveryKernelAgreesWithTheBitModel) {
  const std::size_t counts[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 100};
  for (unsigned seed = 1; seed <= 4; ++seed)
    for (const Modes::GhashKernel& k : Modes::GhashKernels()) {
      const Bytes h = Random(16, seed), y0 = Random(16, seed + 100), data = Random(100 * 16, seed + 200);
      Core::HashKey key;
      Modes::MakeHashKey(k, h.data(), key);
      for (std::size_t n : counts) {
        const Bytes part(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(16 * n));
        Bytes y = y0;
        k.Absorb(key, y.data(), part.data(), n);
        EXPECT_EQ(ToHex(y), ToHex(ModelGhash(h, y0, part))) << k.Name << " " << n << " blocks, seed " << seed;
      }
    }
}

// Data padded with zeros to whole blocks, then a last block: every length
// around the end that goes into one call with the last block (seven whole
// blocks and a partial one) and past it, each kernel against the model.
TEST(Ghash, PaddedDataThenALastBlockAsTheModel) {
  for (const Modes::GhashKernel& k : Modes::GhashKernels()) {
    const Bytes h = Random(16, 5), y0 = Random(16, 6), data = Random(300, 7), last = Random(16, 8);
    Core::HashKey key;
    Modes::MakeHashKey(k, h.data(), key);
    for (std::size_t n = 0; n <= 300; ++n) {
      Bytes padded(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
      padded.resize((n + 15) / 16 * 16);
      padded.insert(padded.end(), last.begin(), last.end());
      Bytes y = y0;
      Modes::AbsorbPaddedThen(k, key, y.data(), std::span(data).first(n), last.data());
      EXPECT_EQ(ToHex(y), ToHex(ModelGhash(h, y0, padded))) << k.Name << " " << n << " bytes";
    }
  }
}

// Hash keys whose bits are all set, or only the top or bottom one, reach
// every carry and every fold of the reduction.
TEST(Ghash, ExtremeHashKeys) {
  std::vector<Bytes> keys = {Bytes(16, 0xFF), Bytes(16, 0), Bytes(16, 0)};
  keys[1][0] = 0x80;
  keys[2][15] = 0x01;
  const Bytes data = Bytes(40 * 16, 0xFF);
  for (const Bytes& h : keys)
    for (const Modes::GhashKernel& k : Modes::GhashKernels()) {
      Core::HashKey key;
      Modes::MakeHashKey(k, h.data(), key);
      Bytes y(16, 0xFF);
      k.Absorb(key, y.data(), data.data(), 40);
      EXPECT_EQ(ToHex(y), ToHex(ModelGhash(h, Bytes(16, 0xFF), data))) << k.Name << " H=" << ToHex(h);
    }
}

}  // namespace
}  // namespace Twofish::Test
