// The key schedule: RS code, h, the subkeys and the full key-dependent S-boxes.
#include "core/front/KeySchedule.h"

#include <algorithm>
#include <cstring>

#include "core/dispatch/Registry.h"
#include "core/math/H.h"
#include <twofish/SecureZero.h>

namespace Twofish::Core {
namespace {

// One step of the RS code: multiply the remainder by x modulo the generator
// polynomial, with field arithmetic modulo x^8+x^6+x^3+x^2+1 (0x14D). The
// reductions are masks, not tests, since b is key.
constexpr std::uint32_t RSStep(std::uint32_t r) {
  const std::uint32_t b = r >> 24;
  const std::uint32_t g2 = ((b << 1) ^ (0x14D & (0u - (b >> 7)))) & 0xFF;
  const std::uint32_t g3 = ((b >> 1) ^ (0xA6 & (0u - (b & 1)))) ^ g2;
  return (r << 8) ^ (g3 << 24) ^ (g2 << 16) ^ (g3 << 8) ^ b;
}

int PairsFor(std::int32_t KeyBits) { return KeyBits == 256 ? 4 : KeyBits == 192 ? 3 : 2; }

std::uint32_t LoadWord(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

}  // namespace

std::uint32_t RSEncode(std::uint32_t Even, std::uint32_t Odd) {
  std::uint32_t r = Odd;
  for (int i = 0; i < 4; ++i) r = RSStep(r);
  r ^= Even;
  for (int i = 0; i < 4; ++i) r = RSStep(r);
  return r;
}

std::uint32_t H(std::uint32_t X, std::span<const std::uint32_t> L) {
  RequireTables();
  if (L.size() >= 4) return HWith<4>(X, L.data());
  if (L.size() == 3) return HWith<3>(X, L.data());
  return HWith<2>(X, L.data());
}

void KeySetup(const KeySetupKernel& Build, std::span<const std::uint8_t> Material, std::int32_t KeyLen,
              std::int32_t KeyBits, Key& Out) {
  RequireTables();
  const int k = PairsFor(KeyBits);

  std::uint8_t key[32] = {};
  if (KeyLen > 0) {
    const std::size_t n = std::min({static_cast<std::size_t>(KeyLen), sizeof key, Material.size()});
    std::copy_n(Material.data(), n, key);
  }
  std::uint32_t Me[4] = {};
  std::uint32_t Mo[4] = {};
  for (int i = 0; i < k; ++i) {
    Me[i] = LoadWord(key + 8 * i);
    Mo[i] = LoadWord(key + 8 * i + 4);
  }

  Out.Bits = 64 * k;
  for (int i = 0; i < k; ++i) Out.SBoxKeys[k - 1 - i] = RSEncode(Me[i], Mo[i]);
  Build.SubKeys(k, Me, Mo, Out.SubKeys);
  Build.SBoxes(k, Out.SBoxKeys, Out.SBox);

  SecureZero(key, sizeof key);
  SecureZero(Me, sizeof Me);
  SecureZero(Mo, sizeof Mo);
}

}  // namespace Twofish::Core
