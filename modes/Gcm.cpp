// GCM: the counter blocks encrypted by the independent-block kernel, the
// hash by the GHASH kernel, both read once per call. Sealing hashes each
// piece of ciphertext while it is still in the cache; opening hashes the
// whole ciphertext and checks the tag before it decrypts, so a refused
// message leaves nothing but zeros, also when opened in place.
#include <twofish/Gcm.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "modes/Arguments.h"
#include "modes/CoreKernels.h"
#include "modes/Ghash.h"
#include "modes/Keystream.h"
#include "modes/TagCompare.h"
#include <twofish/SecureZero.h>

namespace Twofish {
namespace {

using Modes::TCounting;

// Bytes encrypted, then hashed, at a time: well inside the first-level cache.
constexpr std::size_t Piece = 6144;

// Sealed text up to this long is opened from keystream made in one kernel
// call with the mask; longer text takes a call of its own for the mask.
constexpr std::size_t ShortText = 1024;

constexpr std::uint64_t MaxSealed = TGcm::MaxPlain + TGcm::TagSize;

void StoreBig(std::uint8_t* p, std::uint64_t v) {
  for (int i = 7; i >= 0; --i, v >>= 8) p[i] = static_cast<std::uint8_t>(v);
}

// What one call works with: its kernels, the key, and the values made from
// the nonce. Wiped when the call ends.
struct TCall {
  Modes::TKernelSet Kernels;
  Core::KeyView Key;
  const Core::HashKey& Hash;
  std::uint8_t J0[16] = {};    // the first counter block
  std::uint8_t Mask[16] = {};  // E(J0), added to the hash to make the tag
  std::uint8_t Y[16] = {};     // the running hash

  TCall(const Modes::TKernelSet& Set, const TModeKey& K, const Core::HashKey& H, std::span<const std::uint8_t> Nonce)
      : Kernels(Set), Key(Modes::View(K.State())), Hash(H) {
    if (Nonce.size() == 12) {
      std::memcpy(J0, Nonce.data(), 12);
      J0[15] = 1;
    } else {
      Absorb(Nonce);
      std::uint8_t lengths[16] = {};
      StoreBig(lengths + 8, std::uint64_t{Nonce.size()} * 8);
      Kernels.Ghash->Absorb(Hash, Y, lengths, 1);
      std::memcpy(J0, Y, 16);
      std::memset(Y, 0, 16);
    }
  }
  ~TCall() {
    SecureZero(J0, sizeof J0);
    SecureZero(Mask, sizeof Mask);
    SecureZero(Y, sizeof Y);
  }
  TCall(const TCall&) = delete;
  TCall& operator=(const TCall&) = delete;

  void Absorb(std::span<const std::uint8_t> Data) { Modes::AbsorbPadded(*Kernels.Ghash, Hash, Y, Data); }

  // From J0 on: the first call makes the mask with the first blocks of text.
  void Crypt(Modes::TCounter& C, const std::uint8_t* In, std::uint8_t* Out, std::size_t Bytes, bool First) {
    Modes::Crypt(Kernels, Key, C, TCounting::Low32, In, Out, Bytes, {.Lead = First ? Mask : nullptr});
  }

  // The last of the text, then the lengths in bits, hashed, then the mask
  // added: the tag.
  void Finish(std::span<const std::uint8_t> Last, std::size_t AdBytes, std::size_t TextBytes, std::uint8_t Tag[16]) {
    std::uint8_t lengths[16];
    StoreBig(lengths, std::uint64_t{AdBytes} * 8);
    StoreBig(lengths + 8, std::uint64_t{TextBytes} * 8);
    Modes::AbsorbPaddedThen(*Kernels.Ghash, Hash, Y, Last, lengths);
    for (int i = 0; i < 16; ++i) Tag[i] = Y[i] ^ Mask[i];
  }
};

void CheckNonce(std::span<const std::uint8_t> Nonce) { Modes::RequireSizeWithin("nonce", Nonce.size(), 1, SIZE_MAX); }

}  // namespace

TGcm::TGcm(std::span<const std::uint8_t> Key) : FKey(Key) {
  alignas(16) std::uint8_t h[16] = {};
  Modes::TCounter zero{0, 0};
  const Modes::TKernelSet kernels = Modes::InForce();
  Modes::Crypt(kernels, Modes::View(FKey.State()), zero, TCounting::Whole, nullptr, nullptr, 0, {.Lead = h});
  Modes::MakeHashKey(*kernels.Ghash, h, *FHash);
  SecureZero(h, sizeof h);
}

void TGcm::Seal(std::span<const std::uint8_t> Nonce, std::span<const std::uint8_t> Ad,
                std::span<const std::uint8_t> Plain, std::span<std::uint8_t> Out) const {
  SealWith(Modes::InForce(), Nonce, Ad, Plain, Out);
}

bool TGcm::Open(std::span<const std::uint8_t> Nonce, std::span<const std::uint8_t> Ad,
                std::span<const std::uint8_t> Sealed, std::span<std::uint8_t> Out) const {
  return OpenWith(Modes::InForce(), Nonce, Ad, Sealed, Out);
}

void TGcm::SealWith(const Modes::TKernelSet& Kernels, std::span<const std::uint8_t> Nonce,
                    std::span<const std::uint8_t> Ad, std::span<const std::uint8_t> Plain,
                    std::span<std::uint8_t> Out) const {
  CheckNonce(Nonce);
  Modes::RequireSizeWithin("plaintext", Plain.size(), 0, MaxPlain);
  Modes::RequireSize("output", Out.size(), Plain.size() + TagSize);
  Modes::RequireInPlaceOrApart(Plain, Out);

  TCall call(Kernels, FKey, *FHash, Nonce);
  call.Absorb(Ad);
  Modes::TCounter c = Modes::CounterOf(call.J0);
  for (std::size_t at = 0;; at += Piece) {
    const std::size_t n = std::min(Piece, Plain.size() - at);
    call.Crypt(c, Plain.data() + at, Out.data() + at, n, at == 0);
    if (at + n == Plain.size()) {
      call.Finish(Out.subspan(at, n), Ad.size(), Plain.size(), Out.data() + Plain.size());
      break;
    }
    call.Absorb(Out.subspan(at, n));
  }
}

bool TGcm::OpenWith(const Modes::TKernelSet& Kernels, std::span<const std::uint8_t> Nonce,
                    std::span<const std::uint8_t> Ad, std::span<const std::uint8_t> Sealed,
                    std::span<std::uint8_t> Out) const {
  CheckNonce(Nonce);
  Modes::RequireSizeWithin("sealed input", Sealed.size(), TagSize, MaxSealed);
  const std::size_t n = Sealed.size() - TagSize;
  Modes::RequireSize("output", Out.size(), n);
  Modes::RequireInPlaceOrApart(Sealed, Out);

  TCall call(Kernels, FKey, *FHash, Nonce);
  Modes::TCounter c = Modes::CounterOf(call.J0);
  alignas(64) std::uint8_t stream[ShortText] = {};
  const bool isShort = n <= ShortText;
  call.Crypt(c, stream, stream, isShort ? n : 0, true);
  call.Absorb(Ad);
  std::uint8_t tag[16];
  call.Finish(Sealed.first(n), Ad.size(), n, tag);
  const bool good = Modes::TagsEqual(tag, Sealed.subspan(n, TagSize));
  SecureZero(tag, sizeof tag);
  if (!good) {
    std::fill(Out.begin(), Out.end(), std::uint8_t{0});
  } else if (isShort) {
    for (std::size_t i = 0; i < n; ++i) Out[i] = static_cast<std::uint8_t>(Sealed[i] ^ stream[i]);
  } else {
    call.Crypt(c, Sealed.data(), Out.data(), n, false);
  }
  if (isShort) SecureZero(stream, n);
  return good;
}

}  // namespace Twofish
