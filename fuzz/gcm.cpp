// TGcm against nettle's GCM: nonces of any length (an empty one refused),
// associated data and text of any length, sealing and opening apart and in
// place, a flipped bit that must be refused with only zeros left, and
// outputs of the wrong size or overlapping the input, refused unwritten.
#include <cstddef>
#include <cstdint>

#include "FuzzInput.h"
#include "Kernel.h"
#include "ModeInput.h"
#include "Target.h"
#include "support/NettleModes.h"

namespace Twofish::Fuzz {

void Check(TFuzzInput& In) {
  const TKernel kernel(In.Byte());
  const Modes::TKernelSet kernels = WithModeKernels(In.Byte());
  using Modes::TModeAccess;
  const TBytes key = RawKey(In);
  if (!ValidKey(key)) {
    Require(Refused<EKeyError>([&] { TGcm g(key); }), "a key of another length is refused");
    return;
  }
  // One const object serves all the steps, so nothing may carry over from one message to the next.
  const TGcm gcm(key);
  for (int step = 0; step < 4; ++step) {
    const std::uint8_t op = In.Byte();
    // GCM uses a 12-byte nonce directly and hashes other lengths, so half the op values pick 12
    // and the others 0 to 69.
    const TBytes nonce = BytesOf(In, op & 1 ? 12 : In.Byte() % 70);
    const TBytes ad = BytesOf(In, In.Byte() % 80);
    const TBytes plain = BytesOf(In, In.Byte() + 256u * (In.Byte() % 6));
    if (nonce.empty()) {
      // The output has the right size, so that the empty nonce is the only ground for refusal.
      TBytes out(plain.size() + 16);
      Require(Refused<EInputError>([&] { TModeAccess::Seal(gcm, kernels, nonce, ad, plain, out); }),
              "an empty nonce is refused");
      continue;
    }
    const TBytes expected = Test::Nettle::GcmSeal(key, nonce, ad, plain);

    TBytes sealed(plain.size() + 16);
    if (op & 2) {
      std::copy(plain.begin(), plain.end(), sealed.begin());
      // Input and output start at the same byte, but the output runs 16 bytes further to hold the
      // tag.
      TModeAccess::Seal(gcm, kernels, nonce, ad, std::span(sealed).first(plain.size()), sealed);
    } else {
      TModeAccess::Seal(gcm, kernels, nonce, ad, plain, sealed);
    }
    Require(sealed == expected, "Seal gives nettle's bytes");

    TBytes opened(plain.size());
    if (op & 4) {
      // Works on a copy, because sealed is still needed for the forgeries below.
      TBytes buf = sealed;
      Require(TModeAccess::Open(gcm, kernels, nonce, ad, buf, std::span(buf).first(plain.size())),
              "Open in place takes the seal");
      opened.assign(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(plain.size()));
    } else {
      Require(TModeAccess::Open(gcm, kernels, nonce, ad, sealed, opened), "Open takes the seal");
    }
    Require(opened == plain, "Open gives the plaintext back");

    TBytes forged = sealed, forgedNonce = nonce, forgedAd = ad;
    const std::size_t where = In.Byte() | In.Byte() << 8;
    // The top three bits of op choose the bit and the next two the target. For op 0xA8 the bit is
    // 0x20 and the target is 1, the nonce.
    const auto bit = static_cast<std::uint8_t>(1u << (op >> 5));
    switch ((op >> 3) & 3) {
      case 0:
        forged[where % forged.size()] ^= bit;
        break;
      case 1:
        forgedNonce[where % forgedNonce.size()] ^= bit;
        break;
      case 2:
        // Empty data has no bit to flip, so a zero byte is added; GCM authenticates the length
        // too, so this must also be refused.
        if (forgedAd.empty())
          forgedAd.push_back(0);
        else
          forgedAd[where % forgedAd.size()] ^= bit;
        break;
      case 3:
        // Cuts at least one byte and may leave none. With 20 bytes and where 23, four go and 16
        // stay, which is a bare tag's length and still reaches Open below.
        forged.resize(forged.size() - 1 - where % forged.size());
        break;
    }
    // Too short an input raises an error, while a forgery of sufficient length makes Open return
    // false.
    if (forged.size() < 16) {
      TBytes out;
      Require(Refused<EInputError>([&] { (void)TModeAccess::Open(gcm, kernels, forgedNonce, forgedAd, forged, out); }),
              "a sealed input shorter than a tag is refused");
      continue;
    }
    // The fill is not zero, so the zeros checked for below must have been written by Open.
    TBytes out(forged.size() - 16, 0xA7);
    Require(!TModeAccess::Open(gcm, kernels, forgedNonce, forgedAd, forged, out), "a forgery is refused");
    for (std::uint8_t b : out) Require(b == 0, "a refused Open leaves only zeros");

    TBytes buf(sealed.size() + 1, 0x3C);
    const TBytes before = buf;
    // The input starts one byte into the output. An empty input would overlap nothing, so that
    // case is left out.
    if (!plain.empty())
      Require(Refused<EInputError>([&] {
                TModeAccess::Seal(gcm, kernels, nonce, ad, std::span(buf).subspan(1, plain.size()),
                                  std::span(buf).first(plain.size() + 16));
              }),
              "a partial overlap is refused");
    // One byte less than text and tag need.
    Require(Refused<EInputError>(
                [&] { TModeAccess::Seal(gcm, kernels, nonce, ad, plain, std::span(buf).first(plain.size() + 15)); }),
            "an output of another size is refused");
    Require(buf == before, "a refused call writes nothing");
  }
}

}  // namespace Twofish::Fuzz
