#include <twofish/Ctr.h>

#include <algorithm>

#include "modes/Arguments.h"
#include "modes/CoreKernels.h"
#include "modes/Keystream.h"

namespace Twofish {

TCtr::TCtr(std::span<const std::uint8_t> Key, std::span<const std::uint8_t> Counter) : FKey(Key) {
  Modes::RequireSize("counter", Counter.size(), CounterSize);
  const Modes::TCounter c = Modes::CounterOf(Counter.data());
  FAt->High = c.High;
  FAt->Low = c.Low;
}

// A call that starts inside a block finishes it from the held keystream
// block (made here when a Seek left none); the rest runs in batches, and a
// last partial block's keystream is held for the next call.
void TCtr::Apply(std::span<const std::uint8_t> In, std::span<std::uint8_t> Out) {
  ApplyWith(Modes::InForce(), In, Out);
}

void TCtr::ApplyWith(const Modes::TKernelSet& kernels, std::span<const std::uint8_t> In, std::span<std::uint8_t> Out) {
  Modes::RequireSize("output", Out.size(), In.size());
  Modes::RequireInPlaceOrApart(In, Out);
  if (In.empty()) return;
  const Core::KeyView key = Modes::View(FKey.State());
  TPosition& at = *FAt;
  Modes::TCounter c = Modes::Advance({at.High, at.Low}, at.Offset / 16, Modes::TCounting::Whole);
  const std::uint8_t* in = In.data();
  std::uint8_t* out = Out.data();
  std::size_t left = In.size();

  if (const std::size_t into = at.Offset % 16; into != 0) {
    if (!at.Held) {
      Modes::TCounter first = c;
      Modes::Crypt(kernels, key, first, Modes::TCounting::Whole, nullptr, nullptr, 0, {.Lead = at.Stream});
    }
    const std::size_t n = std::min(left, 16 - into);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(in[i] ^ at.Stream[into + i]);
    in += n, out += n, left -= n;
    at.Offset += n;
    at.Held = true;
    if (left == 0) return;
    c = Modes::Advance(c, 1, Modes::TCounting::Whole);
  }
  Modes::Crypt(kernels, key, c, Modes::TCounting::Whole, in, out, left, {.Tail = at.Stream});
  at.Offset += left;
  at.Held = left % 16 != 0;
}

void TCtr::Seek(std::uint64_t Offset) {
  FAt->Offset = Offset;
  FAt->Held = false;
}

}  // namespace Twofish
