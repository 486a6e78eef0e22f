// A key state owned by a test, and block helpers over the core API.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <vector>

#include "core/math/BlockCipher.h"
#include "core/dispatch/Selection.h"
#include "core/front/KeySchedule.h"

namespace Twofish::Test {

using Block = std::array<std::uint8_t, 16>;

// The library's key state, with what the tests ask of it.
struct CoreKey : Core::Key {
  void Load(std::span<const std::uint8_t> Material, std::int32_t Len, std::int32_t KeyBits) {
    Core::KeySetup(*Core::Selected().Keys, Material, Len, KeyBits, *this);
  }
  void Load(const std::vector<std::uint8_t>& Material, std::int32_t KeyBits) {
    Load(Material, static_cast<std::int32_t>(Material.size()), KeyBits);
  }
  Core::KeyView View() const { return Core::KeyView::Of(*this); }
  int Pairs() const { return Bits / 64; }

  // The fields a key load writes; SBoxKeys only as far as the key size uses.
  bool SameKeyAs(const CoreKey& o) const {
    return Bits == o.Bits && std::memcmp(SubKeys, o.SubKeys, sizeof SubKeys) == 0 &&
           std::memcmp(SBoxKeys, o.SBoxKeys, sizeof(std::uint32_t) * static_cast<std::size_t>(Pairs())) == 0 &&
           std::memcmp(SBox, o.SBox, sizeof SBox) == 0;
  }
};

// Bytes and blocks from a seeded generator, so that a failing case repeats.
inline std::vector<std::uint8_t> RandomBytes(std::mt19937& Rng, std::size_t n) {
  std::vector<std::uint8_t> b(n);
  for (auto& x : b) x = static_cast<std::uint8_t>(Rng());
  return b;
}

inline Block RandomBlock(std::mt19937& Rng) {
  Block b;
  for (auto& x : b) x = static_cast<std::uint8_t>(Rng());
  return b;
}

inline TQuadWord ToWords(const Block& b) {
  TQuadWord q{};
  for (int i = 0; i < 16; ++i) q.w[i / 4] |= std::uint32_t{b[i]} << (8 * (i % 4));
  return q;
}

inline Block ToBytes(const TQuadWord& q) {
  Block b{};
  for (int i = 0; i < 16; ++i) b[i] = static_cast<std::uint8_t>(q.w[i / 4] >> (8 * (i % 4)));
  return b;
}

inline Block Encrypt(const CoreKey& k, const Block& in) {
  TQuadWord out;
  Core::EncryptBlock(k.View(), ToWords(in), out);
  return ToBytes(out);
}

inline Block Decrypt(const CoreKey& k, const Block& in) {
  TQuadWord out;
  Core::DecryptBlock(k.View(), ToWords(in), out);
  return ToBytes(out);
}

}  // namespace Twofish::Test
