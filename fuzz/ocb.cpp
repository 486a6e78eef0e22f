// TOcb against the RFC 7253 model of the tests, on every kernel: a seal gives
// the model's bytes, apart or in place; its open gives the plaintext back; a
// flipped bit makes the open fail with only zeros in the output; and nonces,
// outputs and sealed inputs of wrong sizes are refused with the output left
// as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <twofish/Ocb.h>
#include "FuzzInput.h"
#include "Kernel.h"
#include "ModeInput.h"
#include "Target.h"
#include "support/OcbModel.h"

namespace Twofish::Fuzz {
void Check(TFuzzInput& In) {
  const TKernel kernel(In.Byte());
  const std::uint8_t switches = In.Byte();
  const TBytes key = RawKey(In);
  if (!ValidKey(key)) {
    Require(Refused<EKeyError>([&] { TOcb o(key); }), "a key of another length is refused");
    return;
  }
  const std::size_t nonceLength = In.Byte() % 17;
  const TBytes nonce = BytesOf(In, nonceLength);
  const TBytes ad = BytesOf(In, In.Byte() % 80);
  const std::uint16_t flipAt = static_cast<std::uint16_t>(In.Byte() << 8 | In.Byte());
  const std::string rest = In.Rest();
  const TBytes plain(rest.begin(), rest.end());
  const TOcb ocb(key);

  if (nonceLength == 0 || nonceLength > 15) {
    TBytes out(plain.size() + 16, 0xEE);
    Require(Refused<EInputError>([&] { ocb.Seal(nonce, ad, plain, out); }), "a nonce of 0 or 16 bytes is refused");
    Require(std::all_of(out.begin(), out.end(), [](std::uint8_t v) { return v == 0xEE; }), "refused: nothing written");
    return;
  }

  const TBytes expected = Test::OcbModel(key).Seal(nonce, ad, plain);
  TBytes sealed(plain.size() + 16);
  if (switches & 8) {
    sealed.assign(plain.begin(), plain.end());
    sealed.resize(plain.size() + 16);
    ocb.Seal(nonce, ad, std::span(sealed).first(plain.size()), sealed);
  } else {
    ocb.Seal(nonce, ad, plain, sealed);
  }
  Require(sealed == expected, "seal gives the model's bytes");

  // A wrong output size, or an output one byte into the input, is refused.
  if (switches & 16) {
    TBytes room = sealed;
    room.push_back(0xEE);
    const TBytes before = room;
    const std::size_t n = plain.size();
    Require(Refused<EInputError>([&] { ocb.Seal(nonce, ad, plain, std::span(room).first(n + 15)); }), "seal: short output");
    Require(Refused<EInputError>([&] { ocb.Seal(nonce, ad, plain, std::span(room).first(n + 17)); }), "seal: long output");
    Require(Refused<EInputError>([&] { (void)ocb.Open(nonce, ad, std::span(room).first(n + 16), std::span(room).subspan(1, n)); }) ||
                n == 0,
            "open: output one byte on");
    Require(Refused<EInputError>([&] { (void)ocb.Open(nonce, ad, std::span(room).first(std::min<std::size_t>(n, 15)), {}); }) ||
                n >= 16,
            "open: sealed input under 16 bytes");
    Require(room == before, "refused calls write nothing");
  }

  const bool inPlace = switches & 32;
  TBytes work = sealed;
  TBytes apart(plain.size(), 0xEE);
  const std::span<std::uint8_t> out = inPlace ? std::span(work).first(plain.size()) : std::span(apart);
  if (switches & 64) {
    // One bit of the nonce, the associated data or the sealed bytes.
    TBytes n = nonce, a = ad;
    const std::size_t span = n.size() + a.size() + work.size();
    std::size_t at = flipAt % span;
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << (flipAt >> 13));
    if (at < n.size()) n[at] ^= bit;
    else if ((at -= n.size()) < a.size()) a[at] ^= bit;
    else work[at - a.size()] ^= bit;
    Require(!ocb.Open(n, a, work, out), "a flipped bit is caught");
    Require(std::all_of(out.begin(), out.end(), [](std::uint8_t v) { return v == 0; }),
            "a failed open leaves only zeros");
  } else {
    Require(ocb.Open(nonce, ad, work, out), "the seal opens");
    Require(std::equal(out.begin(), out.end(), plain.begin(), plain.end()), "open gives the plaintext");
  }
}

}  // namespace Twofish::Fuzz
