// A check of one offered kernel: the published answers of the all-zero keys,
// and the same bytes as the one-block reference over runs of every length
// around the kernels' batch widths. Used by the command's self-test, so that
// every kernel the CPU offers is run, not only the ones in force.
#include <cstring>

#include <twofish/KernelPolicy.h>
#include "core/front/KeySchedule.h"
#include "core/dispatch/Selection.h"
#include "core/math/Rounds.h"
#include "core/kernels/Kernels.h"

namespace Twofish {
namespace {

using Core::KeyView;

// E(0) under the all-zero keys of 128, 192 and 256 bits.
constexpr std::uint8_t ZeroKeyAnswers[3][16] = {
    {0x9F, 0x58, 0x9F, 0x5C, 0xF6, 0x12, 0x2C, 0x32, 0xB6, 0xBF, 0xEC, 0x2F, 0x2A, 0xE8, 0xC3, 0x5A},
    {0xEF, 0xA7, 0x1F, 0x78, 0x89, 0x65, 0xBD, 0x44, 0x53, 0xF8, 0x60, 0x17, 0x8F, 0xC1, 0x91, 0x01},
    {0x57, 0xFF, 0x73, 0x9D, 0x4D, 0xC9, 0x2C, 0x1B, 0xD7, 0xFC, 0x01, 0x70, 0x0C, 0xC8, 0x21, 0x6F},
};

// In the order of ZeroKeyAnswers' rows: ZeroKeys uses one index for both, so the two must be
// reordered together.
constexpr std::int32_t KeySizes[3] = {128, 192, 256};

// Block counts around every batch width, and a piece and a bit.
constexpr std::size_t Counts[] = {1, 2, 15, 16, 17, 31, 32, 33, 63, 64, 65, 300};
// Must be no less than the largest entry of Counts, since it sizes the buffers in Independent: 16
// * 300 = 4800 bytes each.
constexpr std::size_t MaxBlocks = 300;

// A key state built in one step by a chosen builder, so that two builders' results can be compared
// whole.
struct Key : Core::Key {
  Key(const Core::KeySetupKernel& Build, const std::uint8_t* Material, std::int32_t KeyBits) {
    // Material must hold 32 readable bytes whatever the size; a 128-bit key then uses only the
    // first 16 of them.
    Core::KeySetup(Build, {Material, 32}, 32, KeyBits, *this);
  }
  KeyView View() const { return KeyView::Of(*this); }
  // Compares only the S-box key words that key setup writes, one for each 64 bits of key: 2, 3 or
  // 4. Bits is compared first, so both sides have that many.
  bool operator==(const Key& o) const {
    return Bits == o.Bits && std::memcmp(SubKeys, o.SubKeys, sizeof SubKeys) == 0 &&
           std::memcmp(SBoxKeys, o.SBoxKeys, sizeof(std::uint32_t) * static_cast<std::size_t>(Bits / 64)) == 0 &&
           std::memcmp(SBox, o.SBox, sizeof SBox) == 0;
  }
};

// Scattered bytes, the same on every run.
void Fill(std::uint8_t* p, std::size_t n, std::uint32_t Seed) {
  // The seed steps before each byte and wraps modulo 2^32. The top byte is taken because the low
  // bits of such a generator repeat after short periods.
  for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>((Seed = Seed * 1664525 + 1013904223) >> 24);
}

// The first row of the key setup table needs no instruction set, so the list is never empty and
// this is the same builder on every CPU.
const Core::KeySetupKernel& Reference() { return Core::KeySetupKernels().front(); }

TQuadWord Words(const std::uint8_t* p) {
  TQuadWord q;
  for (int i = 0; i < 4; ++i) q.w[i] = Core::Rounds::LoadWord(p + 4 * i);
  return q;
}

bool Same(const TQuadWord& q, const std::uint8_t* p) {
  for (int i = 0; i < 4; ++i)
    if (q.w[i] != Core::Rounds::LoadWord(p + 4 * i)) return false;
  return true;
}

// Whether E(0) under the all-zero key of each size is the published block,
// with Build's key state and Encrypt's block.
template <class EncryptFn>
bool ZeroKeys(const Core::KeySetupKernel& Build, EncryptFn Encrypt) {
  const std::uint8_t zeros[32] = {};
  for (int i = 0; i < 3; ++i) {
    const Key k(Build, zeros, KeySizes[i]);
    std::uint8_t block[16] = {};
    // Encrypt works in place: block goes in as the zero plaintext and comes back as the
    // ciphertext.
    Encrypt(k.View(), block);
    if (std::memcmp(block, ZeroKeyAnswers[i], 16) != 0) return false;
  }
  return true;
}

// The known answers run on the key setup in force, the longer runs on the reference key setup, so
// that a mismatch in those comes from the bulk kernel and not from the key state.
bool Independent(const Core::IndependentKernel& p) {
  const bool zero = ZeroKeys(*Core::Selected().Keys, [&](const KeyView& k, std::uint8_t* b) { p.Encrypt(k, b, b, 1); });
  if (!zero) return false;
  std::uint8_t material[32], in[16 * MaxBlocks], want[16 * MaxBlocks], got[16 * MaxBlocks];
  for (int i = 0; i < 3; ++i) {
    Fill(material, sizeof material, 7u + static_cast<std::uint32_t>(i));
    Fill(in, sizeof in, 11u + static_cast<std::uint32_t>(i));
    const Key k(Reference(), material, KeySizes[i]);
    // Each count starts again from the first block, so 17, for example, gives a 16-block batch
    // with one block left over.
    for (const std::size_t n : Counts) {
      Core::Kernels::ReferenceEncrypt(k.View(), in, want, n);
      p.Encrypt(k.View(), in, got, n);
      if (std::memcmp(got, want, 16 * n) != 0) return false;
      Core::Kernels::ReferenceDecrypt(k.View(), in, want, n);
      // Decryption runs in place, where encryption above wrote to a separate buffer, so both ways
      // of calling are covered. Its input is the raw bytes, not the ciphertext just made, so
      // errors in the two directions cannot cancel out.
      std::memcpy(got, in, 16 * n);
      p.Decrypt(k.View(), got, got, n);
      if (std::memcmp(got, want, 16 * n) != 0) return false;
    }
  }
  return true;
}

// The chained modes from the reference block, as the kernel must give them.
void Model(int Mode, const KeyView& k, std::uint8_t* Chain, const std::uint8_t* In, std::uint8_t* Out,
           std::size_t Blocks) {
  for (std::size_t n = 0; n < Blocks; ++n, In += 16, Out += 16) {
    TQuadWord c = Words(Chain), s;
    // Mode 0 is CBC, 1 is CFB and anything else OFB, matching the order of runs in Chained.
    if (Mode == 0) {
      for (int i = 0; i < 4; ++i) c.w[i] ^= Core::Rounds::LoadWord(In + 4 * i);
      Core::EncryptBlock(k, c, s);
      for (int i = 0; i < 4; ++i) Core::Rounds::StoreWord(Out + 4 * i, s.w[i]);
      std::memcpy(Chain, Out, 16);
    } else {
      Core::EncryptBlock(k, c, s);
      for (int i = 0; i < 4; ++i) Core::Rounds::StoreWord(Out + 4 * i, s.w[i] ^ Core::Rounds::LoadWord(In + 4 * i));
      // CFB carries the ciphertext on to the next block, OFB the cipher's output before the data
      // is added.
      if (Mode == 1) std::memcpy(Chain, Out, 16);
      else for (int i = 0; i < 4; ++i) Core::Rounds::StoreWord(Chain + 4 * i, s.w[i]);
    }
  }
}

bool Chained(const Core::ChainedKernel& p) {
  const bool zero = ZeroKeys(*Core::Selected().Keys, [&](const KeyView& k, std::uint8_t* b) {
    TQuadWord q = Words(b);
    p.Encrypt(k, q, q);
    for (int i = 0; i < 4; ++i) Core::Rounds::StoreWord(b + 4 * i, q.w[i]);
  });
  if (!zero) return false;
  constexpr std::size_t Blocks = 40;
  std::uint8_t material[32], in[16 * Blocks], want[16 * Blocks], got[16 * Blocks];
  // The index is the Mode passed to Model, so the order here must stay CBC, CFB, OFB.
  const Core::ChainFn runs[3] = {p.Cbc, p.Cfb, p.Ofb};
  for (int i = 0; i < 3; ++i) {
    Fill(material, sizeof material, 13u + static_cast<std::uint32_t>(i));
    Fill(in, sizeof in, 17u + static_cast<std::uint32_t>(i));
    const Key k(Reference(), material, KeySizes[i]);
    for (int m = 0; m < 3; ++m) {
      std::uint8_t chainWant[16], chainGot[16];
      Fill(chainWant, 16, 19u + static_cast<std::uint32_t>(m));
      std::memcpy(chainGot, chainWant, 16);
      Model(m, k.View(), chainWant, in, want, Blocks);
      std::memcpy(got, in, sizeof got);
      runs[m](k.View(), chainGot, got, Blocks);
      // The chain value left behind must match too, since a later call continues the message from
      // it.
      if (std::memcmp(got, want, sizeof got) != 0 || std::memcmp(chainGot, chainWant, 16) != 0) return false;
    }
    TQuadWord e, d;
    p.Encrypt(k.View(), Words(in), e);
    p.Decrypt(k.View(), e, d);
    TQuadWord ref;
    Core::EncryptBlock(k.View(), Words(in), ref);
    // The round trip alone would pass an encryption and decryption that are wrong in the same way,
    // so the ciphertext is also compared with the reference block.
    if (!Same(d, in) || std::memcmp(e.w, ref.w, sizeof e.w) != 0) return false;
  }
  return true;
}

// The known answers tie the builder to the published cipher; the comparison then covers the whole
// key state for 8 seeds at 3 sizes, 24 keys. For the reference builder itself, only the known
// answers tell anything.
bool Keys(const Core::KeySetupKernel& b) {
  const bool zero = ZeroKeys(b, [](const KeyView& k, std::uint8_t* block) {
    TQuadWord q = Words(block);
    Core::EncryptBlock(k, q, q);
    for (int i = 0; i < 4; ++i) Core::Rounds::StoreWord(block + 4 * i, q.w[i]);
  });
  if (!zero) return false;
  std::uint8_t material[32];
  for (std::uint32_t seed = 0; seed < 8; ++seed) {
    Fill(material, sizeof material, 23u + seed);
    for (const std::int32_t bits : KeySizes)
      if (!(Key(b, material, bits) == Key(Reference(), material, bits))) return false;
  }
  return true;
}

}  // namespace

// The kind of work chooses the table before the name is looked up, because names repeat between
// tables: "tables" is both an independent and a chained kernel. False means either a failed check
// or a name this CPU does not offer.
bool CheckKernel(const TKernelInfo& Kernel) {
  switch (Kernel.Work) {
    case TKernelWork::Independent:
      for (const Core::IndependentKernel& p : Core::IndependentKernels())
        if (p.Name == Kernel.Name) return Independent(p);
      return false;
    case TKernelWork::Chained:
      for (const Core::ChainedKernel& p : Core::ChainedKernels())
        if (p.Name == Kernel.Name) return Chained(p);
      return false;
    case TKernelWork::KeySetup:
      for (const Core::KeySetupKernel& b : Core::KeySetupKernels())
        if (b.Name == Kernel.Name) return Keys(b);
      return false;
  }
  // Reached only when Work holds none of the three values above.
  return false;
}

}  // namespace Twofish
