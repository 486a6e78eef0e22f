// TCmac against nettle's CMAC: messages given in pieces of any length, one
// after another on the same object, Final and Verify (with the right tag, a
// flipped bit, a short tag), and moves in the middle of a message.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "FuzzInput.h"
#include "Kernel.h"
#include "ModeInput.h"
#include "Target.h"
#include "support/NettleModes.h"

namespace Twofish::Fuzz {

void Check(TFuzzInput& In) {
  const TKernel kernel(In.Byte());
  const TBytes key = RawKey(In);
  if (!ValidKey(key)) {
    Require(Refused<EKeyError>([&] { TCmac m(key); }), "a key of another length is refused");
    return;
  }
  std::optional<TCmac> mac(std::in_place, key);
  TBytes message;
  for (int step = 0; step < 24; ++step) {
    const std::uint8_t op = In.Byte();
    switch (op % 4) {
      case 0:
      case 1: {
        const TBytes piece = BytesOf(In, op & 4 ? In.Byte() % 17 : In.Byte() + 256u * (In.Byte() % 4));
        mac->Update(piece);
        message.insert(message.end(), piece.begin(), piece.end());
        break;
      }
      case 2: {
        const auto expected = Test::Nettle::Cmac(key, message);
        if (op & 4) {
          Require(mac->Final() == expected, "Final gives nettle's tag");
        } else {
          TBytes tag(expected.begin(), expected.end());
          const bool forge = op & 8, shorten = op & 16;
          if (forge) tag[In.Byte() % 16] ^= static_cast<std::uint8_t>(1u << (op >> 5));
          if (shorten) tag.pop_back();
          Require(mac->Verify(tag) == (!forge && !shorten), "Verify takes the tag and nothing else");
        }
        message.clear();
        break;
      }
      case 3: {
        TCmac moved(std::move(*mac));
        mac.emplace(key);
        *mac = std::move(moved);
        break;
      }
    }
  }
}

}  // namespace Twofish::Fuzz
