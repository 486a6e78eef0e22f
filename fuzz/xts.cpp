// TXts against the IEEE 1619 model of the tests, on every kernel: by tweak
// or sector, apart or in place, there and back; keys with equal halves,
// units under 16 bytes and outputs of other sizes are refused with nothing
// written.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <twofish/Xts.h>
#include "FuzzInput.h"
#include "Kernel.h"
#include "ModeInput.h"
#include "Target.h"
#include "support/XtsModel.h"

namespace Twofish::Fuzz {

// Turns one fuzz input into one TXts case. The first byte picks the kernel and the second holds
// the switches; then come the key, the tweak and, as the data, whatever is left. Key refusals end
// the run early, as does short data. Otherwise the ciphertext must match the model's before it is
// decrypted and compared with the plaintext.
void Check(TFuzzInput& In) {
  const TKernel kernel(In.Byte());
  const std::uint8_t switches = In.Byte();
  const std::size_t half = 16 + 8 * (switches % 3);
  const auto h = static_cast<std::ptrdiff_t>(half);
  if (switches & 128) {
    // The length is always odd, so it can't be a valid 32, 48 or 64: a half of 16 gives 31 bytes,
    // or 15 with bit 64 set.
    const TBytes odd = BytesOf(In, 2 * half - 1 - (switches & 64 ? 16 : 0));
    Require(Refused<EKeyError>([&] { TXts x(odd); }), "a key of another length is refused");
    return;
  }
  TBytes key = BytesOf(In, 2 * half);
  if (switches & 4) std::copy(key.begin(), key.begin() + h, key.begin() + h);
  const TBytes tweak = BytesOf(In, 16);
  const std::string rest = In.Rest();
  const TBytes plain(rest.begin(), rest.end());

  // Compares the bytes rather than testing the switch, since the input's own bytes can also
  // repeat.
  if (std::equal(key.begin(), key.begin() + h, key.begin() + h)) {
    Require(Refused<EKeyError>([&] { TXts x(key); }), "equal halves are refused");
    return;
  }
  const TXts xts(key);
  const bool bySector = switches & 8;
  // By sector, the tweak's first 8 bytes are the number, little-endian.
  std::uint64_t sector = 0;
  // Runs from byte 7 down, so byte 0 ends lowest: 01 02 and six zeros give 0x0201.
  for (std::size_t i = 8; i-- > 0;) sector = sector << 8 | tweak[i];
  Test::XtsModel::Bytes16 t{};
  if (bySector)
    for (int i = 0; i < 8; ++i) t[static_cast<std::size_t>(i)] = tweak[static_cast<std::size_t>(i)];
  else
    std::copy(tweak.begin(), tweak.end(), t.begin());
  auto encrypt = [&](std::span<const std::uint8_t> i, std::span<std::uint8_t> o) {
    bySector ? xts.EncryptSector(sector, i, o) : xts.Encrypt(tweak, i, o);
  };
  auto decrypt = [&](std::span<const std::uint8_t> i, std::span<std::uint8_t> o) {
    bySector ? xts.DecryptSector(sector, i, o) : xts.Decrypt(tweak, i, o);
  };

  if (plain.size() < 16) {
    // The fill makes a stray write visible; with empty data only the refusal is tested.
    TBytes out(plain.size(), 0xEE);
    Require(Refused<EInputError>([&] { encrypt(plain, out); }), "a unit under 16 bytes is refused");
    Require(std::all_of(out.begin(), out.end(), [](std::uint8_t v) { return v == 0xEE; }), "refused: nothing written");
    return;
  }

  const TBytes expected = Test::XtsModel(key).Crypt(true, t, plain);
  TBytes work = plain, apart(plain.size());
  const bool inPlace = switches & 16;
  if (inPlace) encrypt(work, work);
  else encrypt(plain, apart), work = apart;
  Require(work == expected, "encryption gives the model's bytes");

  if (switches & 32) {
    TBytes room = work;
    // The spare byte keeps the span shifted by one inside the buffer.
    room.push_back(0xEE);
    const TBytes before = room;
    const std::size_t n = work.size();
    Require(Refused<EInputError>([&] { decrypt(std::span(room).first(n), std::span(room).first(n - 1)); }),
            "short output");
    Require(Refused<EInputError>([&] { decrypt(std::span(room).first(n), std::span(room).subspan(1, n)); }),
            "output one byte on");
    Require(room == before, "refused calls write nothing");
  }

  // The comma keeps the copy within the else branch.
  if (inPlace) decrypt(work, work);
  else decrypt(expected, apart), work = apart;
  Require(work == plain, "decryption gives the plaintext back");
}

}  // namespace Twofish::Fuzz
