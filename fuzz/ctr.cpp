// TCtr against nettle's counter mode: calls of any length, in place or
// apart, Seeks anywhere (also past 2^64 bytes of counter), and refused
// calls (wrong output size, partial overlap) that must change nothing.
#include <cstddef>
#include <cstdint>

#include "FuzzInput.h"
#include "Kernel.h"
#include "ModeInput.h"
#include "Target.h"
#include "support/NettleModes.h"

namespace Twofish::Fuzz {
namespace {

// The counter block Blocks on from C, as a 128-bit big-endian sum.
TBytes CounterPlus(const TBytes& C, std::uint64_t Blocks) {
  TBytes r = C;
  unsigned carry = 0;
  for (int i = 15; i >= 0; --i) {
    // Blocks reaches only the low eight bytes; the upper eight take nothing but the carry, and a
    // carry out of byte 0 is dropped, so the sum wraps modulo 2^128. A counter ending in 00 FF
    // with Blocks 1 ends in 01 00.
    const unsigned add = i >= 8 ? static_cast<unsigned>((Blocks >> (8 * (15 - i))) & 0xFF) : 0;
    const unsigned sum = r[i] + add + carry;
    r[i] = static_cast<std::uint8_t>(sum);
    carry = sum >> 8;
  }
  return r;
}

// Keystream bytes At .. At + Length.
TBytes Keystream(const TBytes& Key, const TBytes& Counter, std::uint64_t At, std::size_t Length) {
  // The reference starts on a block boundary, so it makes At % 16 bytes too many and cuts them off
  // the front. For At 37 and Length 10 it steps the counter by 2, makes 15 bytes and drops the
  // first 5.
  const TBytes from = CounterPlus(Counter, At / 16);
  // Encrypting zeros yields the bare keystream.
  const TBytes stream = Test::Nettle::Ctr(Key, from, TBytes(At % 16 + Length));
  return TBytes(stream.begin() + static_cast<std::ptrdiff_t>(At % 16), stream.end());
}

}  // namespace

void Check(TFuzzInput& In) {
  const TKernel kernel(In.Byte());
  const Modes::TKernelSet kernels = WithModeKernels(In.Byte());
  using Modes::TModeAccess;
  const TBytes key = RawKey(In);
  const TBytes counter = BytesOf(In, 16);
  if (!ValidKey(key)) {
    Require(Refused<EKeyError>([&] { TCtr c(key, counter); }), "a key of another length is refused");
    return;
  }
  TCtr ctr(key, counter);
  // The byte position ctr must be at. Refused calls leave it alone, so one that moved ctr shows as
  // a mismatch in the next Apply, unless a Seek comes between.
  std::uint64_t at = 0;
  for (int step = 0; step < 12; ++step) {
    const std::uint8_t op = In.Byte();
    const std::size_t length = In.Byte() + 256u * (In.Byte() % 8);
    switch (op % 4) {
      case 0:
      case 1: {
        TBytes data = BytesOf(In, length);
        const TBytes plain = data;
        TBytes apart(length);
        const bool inPlace = op & 4;
        TModeAccess::Apply(ctr, kernels, plain, inPlace ? std::span(data) : std::span(apart));
        const TBytes& got = inPlace ? data : apart;
        const TBytes stream = Keystream(key, counter, at, length);
        for (std::size_t i = 0; i < length; ++i)
          Require(got[i] == (plain[i] ^ stream[i]), "Apply adds the keystream from the position");
        at += length;
        break;
      }
      case 2: {
        at = op & 4 ? (std::uint64_t{In.Byte()} << 56 | std::uint64_t{In.Byte()} << 8) + In.Byte() : length;
        ctr.Seek(at);
        break;
      }
      case 3: {
        // The input is length + 2 bytes, at least two, so an output shifted by one overlaps it
        // even when length is 0. The shifted output has the input's size, which leaves the overlap
        // as the only ground for refusal.
        TBytes buf(length + 3, 0x5C);
        const TBytes before = buf;
        const std::span<const std::uint8_t> in = std::span(buf).first(length + 2);
        const bool overlap = op & 4;
        if (overlap)
          Require(Refused<EInputError>(
                      [&] { TModeAccess::Apply(ctr, kernels, in, std::span(buf).subspan(1, length + 2)); }),
                  "a partial overlap is refused");
        else
          Require(Refused<EInputError>(
                      [&] { TModeAccess::Apply(ctr, kernels, in, std::span(buf).first(length + (op & 8 ? 3 : 1))); }),
                  "an output of another size is refused");
        Require(buf == before, "a refused call writes nothing");
        break;
      }
    }
  }
}

}  // namespace Twofish::Fuzz
