// OCB (RFC 7253), 128-bit tag. Every offset is the nonce's offset plus a sum
// of the L values made at key setup, so the blocks of a message are
// independent: they go through the bulk kernel in batches (Whitened.h), and
// only the nonce's block and the tag's go one at a time.
#include <twofish/Ocb.h>

#include <bit>
#include <cstring>

#include "core/math/BlockCipher.h"
#include "modes/Arguments.h"
#include "modes/Block.h"
#include "modes/CoreKernels.h"
#include "modes/OneBlock.h"
#include "modes/TagCompare.h"
#include "modes/Whitened.h"
#include <twofish/Errors.h>
#include <twofish/SecureZero.h>

namespace Twofish {
namespace {

using Modes::Block;

// Whole blocks of a message whose tag block is ciphered with them.
constexpr std::size_t ShortBlocks = 8;

// The block as a 128-bit big-endian number, doubled in GF(2^128) modulo
// x^128 + x^7 + x^2 + x + 1.
Block Double(const Block& b) {
  std::uint8_t bytes[16];
  b.Store(bytes);
  std::uint64_t hi = Modes::LoadBig64(bytes), lo = Modes::LoadBig64(bytes + 8);
  const std::uint64_t reduce = (0 - (hi >> 63)) & 0x87;
  hi = hi << 1 | lo >> 63;
  lo = lo << 1 ^ reduce;
  Modes::StoreBig64(bytes, hi);
  Modes::StoreBig64(bytes + 8, lo);
  const Block r = Block::Load(bytes);
  SecureZero(bytes, sizeof bytes);
  return r;
}

// The offsets of consecutive blocks: the one of block i (from 1) is the one
// before it plus L_ntz(i). The index is the block's place, not a secret.
struct Offsets {
  Block Current;
  const std::uint8_t (*L)[16];
  std::uint64_t Index = 0;

  // The next N offsets into Values, 16 bytes each; the state is kept in
  // locals meanwhile, so that it stays in registers.
  void Fill(std::uint8_t* Values, std::size_t N) {
    Block c = Current;
    std::uint64_t i = Index;
    for (std::size_t j = 0; j < N; ++j) {
      c ^= Block::Load(L[__builtin_ctzll(++i)]);  // never zero: 2^64 blocks are out of reach
      c.Store(Values + 16 * j);
    }
    Current = c;
    Index = i;
  }
};

// The offset of block m from that of block 0: the L values of the bits of m's
// Gray code. m is a length, not a secret; the L values are added under masks.
Block OffsetAt(Block Start, const std::uint8_t (*L)[16], std::uint64_t m) {
  const std::uint64_t gray = m ^ (m >> 1);
  const int bits = static_cast<int>(std::bit_width(gray));
  for (int t = 0; t < bits; ++t) {
    Start ^= Block::Load(L[t]) & (0 - ((gray >> t) & 1));
  }
  return Start;
}

// A final partial block: its bytes, then a one bit, then zeros.
Block Padded(const std::uint8_t* p, std::size_t r) {
  std::uint8_t bytes[16]{};
  std::memcpy(bytes, p, r);
  bytes[r] = 0x80;
  const Block b = Block::Load(bytes);
  SecureZero(bytes, sizeof bytes);
  return b;
}

}  // namespace

TOcb::TOcb(std::span<const std::uint8_t> Key) : FKey(Key) {
  Block l = Modes::EncryptOne(Modes::InForce(), Modes::View(FKey.State()), Block{});
  l.Store(FDoublings->Star);
  l = Double(l);
  l.Store(FDoublings->Dollar);
  for (auto& li : FDoublings->L) {
    l = Double(l);
    l.Store(li);
  }
  SecureZero(&l, sizeof l);
}

namespace {

// What Seal and Open share, for one call: the kernels, the key, the tables.
struct Call {
  const Modes::TKernelSet& E;
  Core::KeyView Key;
  const std::uint8_t (*L)[16];
  Block Star;
  Block Dollar;

  // The offset of block 0 from the nonce: the nonce's block with its last six
  // bits cleared, encrypted, stretched to 192 bits by appending the sum of
  // its first 64 bits and its bits 8 to 71, and read from the bit that those
  // six bits number. The shifts are by the nonce, which is not secret, and
  // take the same time whatever their amount.
  Block Start(std::span<const std::uint8_t> Nonce) const {
    std::uint8_t n[16]{};
    std::memcpy(n + 16 - Nonce.size(), Nonce.data(), Nonce.size());
    n[15 - Nonce.size()] |= 1;
    const unsigned bottom = n[15] & 63u;
    n[15] &= 0xC0;
    std::uint8_t top[16];
    Modes::EncryptOne(E, Key, Block::Load(n)).Store(top);
    const std::uint64_t s0 = Modes::LoadBig64(top), s1 = Modes::LoadBig64(top + 8);
    const std::uint64_t s2 = s0 ^ (s0 << 8 | s1 >> 56);
    // x >> (64 - bottom), also for bottom 0.
    auto spill = [bottom](std::uint64_t x) { return x >> 1 >> (63 - bottom); };
    Modes::StoreBig64(n, s0 << bottom | spill(s1));
    Modes::StoreBig64(n + 8, s1 << bottom | spill(s2));
    const Block r = Block::Load(n);
    SecureZero(n, sizeof n);
    SecureZero(top, sizeof top);
    return r;
  }

  // HASH of the associated data: the sum of its blocks encrypted under their
  // own offsets from zero. Extra blocks go through the cipher with them and
  // come back encrypted.
  Block Hash(std::span<const std::uint8_t> Ad, std::span<Block> Extra) const {
    const std::size_t m = Ad.size() / 16, r = Ad.size() % 16;
    Block sum;
    Block more[2];
    std::size_t extras = 0;
    if (r != 0) more[extras++] = Padded(Ad.data() + 16 * m, r) ^ OffsetAt(Block{}, L, m) ^ Star;
    for (const Block& b : Extra) more[extras++] = b;
    const std::uint8_t* a = Ad.data();
    Offsets offsets{Block{}, L};
    sum = Modes::SumCiphered(
        *E.Whitening, E.Independent->Encrypt, Key, a, m, [&offsets](std::uint8_t* v, std::size_t n) { offsets.Fill(v, n); },
        std::span<Block>(more, extras));
    if (r != 0) sum ^= more[0];
    std::copy(more + (r != 0), more + extras, Extra.begin());
    SecureZero(more, sizeof more);
    SecureZero(&offsets, sizeof offsets);
    return sum;
  }

  // The tag from the sum of the plaintext blocks, the last offset and HASH.
  Block Tag(const Block& Checksum, const Block& Offset, const Block& AdHash) const {
    return Modes::EncryptOne(E, Key, Checksum ^ Offset ^ Dollar) ^ AdHash;
  }
};

}  // namespace

void TOcb::Seal(std::span<const std::uint8_t> Nonce, std::span<const std::uint8_t> Ad,
                std::span<const std::uint8_t> Plain, std::span<std::uint8_t> Out) const {
  SealWith(Modes::InForce(), Nonce, Ad, Plain, Out);
}

bool TOcb::Open(std::span<const std::uint8_t> Nonce, std::span<const std::uint8_t> Ad,
                std::span<const std::uint8_t> Sealed, std::span<std::uint8_t> Out) const {
  return OpenWith(Modes::InForce(), Nonce, Ad, Sealed, Out);
}

void TOcb::SealWith(const Modes::TKernelSet& Kernels, std::span<const std::uint8_t> Nonce,
                    std::span<const std::uint8_t> Ad, std::span<const std::uint8_t> Plain,
                    std::span<std::uint8_t> Out) const {
  Modes::RequireSizeWithin("nonce", Nonce.size(), 1, 15);
  if (Plain.size() > SIZE_MAX - TagSize) throw EInputError("Twofish: the plaintext is too long");
  Modes::RequireSize("output", Out.size(), Plain.size() + TagSize);
  Modes::RequireInPlaceOrApart(Plain, Out);

  const Call c{Kernels, Modes::View(FKey.State()), FDoublings->L, Block::Load(FDoublings->Star),
               Block::Load(FDoublings->Dollar)};
  const Block start = c.Start(Nonce);
  const std::size_t m = Plain.size() / 16, r = Plain.size() % 16;
  const std::uint8_t* in = Plain.data();
  std::uint8_t* out = Out.data();
  // A partial block's pad is ciphered with the associated data.
  Block pad[1];
  if (r != 0) pad[0] = OffsetAt(start, c.L, m) ^ c.Star;
  const Block lastOffset = pad[0];
  const Block adHash = c.Hash(Ad, std::span<Block>(pad, r != 0));

  // A short message's tag block goes through the cipher with its text (the
  // checksum is the plaintext's, known before it is ciphered): within eight
  // blocks, the narrowest batch of any kernel, one more costs nothing. A
  // longer message's goes alone, so as not to start a batch of its own.
  Offsets offsets{start, c.L};
  Block last = r != 0 ? Padded(in + 16 * m, r) : Block{};
  Block check, tag;
  const auto values = [&offsets](std::uint8_t* v, std::size_t n) { offsets.Fill(v, n); };
  if (m < ShortBlocks) {
    Modes::WhitenedThen<Modes::Sum::Taken>(
        *c.E.Whitening, c.E.Independent->Encrypt, c.Key, in, out, m, values,
        [&](const Block& Sum) {
          check = Sum ^ last;
          return check ^ (r != 0 ? lastOffset : offsets.Current) ^ c.Dollar;
        },
        tag);
    tag ^= adHash;
  } else {
    check = Modes::Whitened<Modes::Sum::Taken>(*c.E.Whitening, c.E.Independent->Encrypt, c.Key, in, out, m, values) ^
            last;
    tag = c.Tag(check, r != 0 ? lastOffset : offsets.Current, adHash);
  }
  if (r != 0) {
    std::uint8_t bytes[16];
    (last ^ pad[0]).Store(bytes);
    std::memcpy(out + 16 * m, bytes, r);
    SecureZero(bytes, sizeof bytes);
  }
  tag.Store(out + Plain.size());
  SecureZero(pad, sizeof pad);
  SecureZero(&check, sizeof check);
  SecureZero(&last, sizeof last);
  SecureZero(&offsets, sizeof offsets);
}

bool TOcb::OpenWith(const Modes::TKernelSet& Kernels, std::span<const std::uint8_t> Nonce,
                    std::span<const std::uint8_t> Ad, std::span<const std::uint8_t> Sealed,
                    std::span<std::uint8_t> Out) const {
  Modes::RequireSizeWithin("nonce", Nonce.size(), 1, 15);
  Modes::RequireSizeWithin("sealed input", Sealed.size(), TagSize, SIZE_MAX);
  const std::size_t length = Sealed.size() - TagSize;
  Modes::RequireSize("output", Out.size(), length);
  Modes::RequireInPlaceOrApart(Sealed, Out);

  // Out is the ciphertext's bytes or apart from all of Sealed: the tag is
  // never written over.
  std::uint8_t expected[TagSize];
  Unseal(Kernels, Nonce, Ad, Sealed.first(length), Out, expected);
  const bool ok = Modes::TagsEqual(expected, Sealed.last(TagSize));
  if (!ok && !Out.empty()) SecureZero(Out.data(), Out.size());
  SecureZero(expected, sizeof expected);
  return ok;
}

void TOcb::Unseal(const Modes::TKernelSet& Kernels, std::span<const std::uint8_t> Nonce,
                  std::span<const std::uint8_t> Ad, std::span<const std::uint8_t> Cipher, std::span<std::uint8_t> Out,
                  std::uint8_t* Tag) const {
  const Call c{Kernels, Modes::View(FKey.State()), FDoublings->L, Block::Load(FDoublings->Star),
               Block::Load(FDoublings->Dollar)};
  const std::uint8_t* in = Cipher.data();
  std::uint8_t* out = Out.data();
  const Block start = c.Start(Nonce);
  const std::size_t m = Cipher.size() / 16, r = Cipher.size() % 16;
  Block pad[1];
  if (r != 0) pad[0] = OffsetAt(start, c.L, m) ^ c.Star;
  const Block lastOffset = pad[0];
  const Block adHash = c.Hash(Ad, std::span<Block>(pad, r != 0));

  Offsets offsets{start, c.L};
  Block check = Modes::Whitened<Modes::Sum::Given>(*c.E.Whitening, c.E.Independent->Decrypt, c.Key, in, out, m,
                                                   [&offsets](std::uint8_t* v, std::size_t n) { offsets.Fill(v, n); });

  if (r != 0) {
    std::uint8_t bytes[16]{};
    std::memcpy(bytes, in + 16 * m, r);
    (Block::Load(bytes) ^ pad[0]).Store(bytes);
    std::memcpy(out + 16 * m, bytes, r);
    check ^= Padded(bytes, r);
    SecureZero(bytes, sizeof bytes);
    c.Tag(check, lastOffset, adHash).Store(Tag);
  } else {
    c.Tag(check, offsets.Current, adHash).Store(Tag);
  }
  SecureZero(pad, sizeof pad);
  SecureZero(&check, sizeof check);
  SecureZero(&offsets, sizeof offsets);
}

}  // namespace Twofish
