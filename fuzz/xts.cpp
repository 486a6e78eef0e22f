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
#include "ModeKernel.h"
#include "Target.h"
#include "support/XtsModel.h"

namespace Twofish::Fuzz {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Take(TFuzzInput& In, std::size_t n) {
  const std::string s = In.Bytes(n);
  return Bytes(s.begin(), s.end());
}

template <class E, class F>
bool Refused(F&& Call) {
  try {
    Call();
  } catch (const E& e) {
    RequireOwnMessage(e);
    return true;
  }
  return false;
}

}  // namespace

void Check(TFuzzInput& In) {
  const TModeKernel kernel(In.Byte());
  const std::uint8_t switches = In.Byte();
  const std::size_t half = 16 + 8 * (switches % 3);
  Bytes key = Take(In, 2 * half);
  if (switches & 4) std::copy(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(half), key.begin() + static_cast<std::ptrdiff_t>(half));
  const Bytes tweak = Take(In, 16);
  const std::string rest = In.Rest();
  const Bytes plain(rest.begin(), rest.end());

  if (std::equal(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(half), key.begin() + static_cast<std::ptrdiff_t>(half))) {
    Require(Refused<EKeyError>([&] { TXts{key}; }), "equal halves are refused");
    return;
  }
  const TXts xts(key);
  const bool bySector = switches & 8;
  // By sector, the tweak's first 8 bytes are the number, little-endian.
  std::uint64_t sector = 0;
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
    Bytes out(plain.size(), 0xEE);
    Require(Refused<EInputError>([&] { encrypt(plain, out); }), "a unit under 16 bytes is refused");
    Require(std::all_of(out.begin(), out.end(), [](std::uint8_t v) { return v == 0xEE; }), "refused: nothing written");
    return;
  }

  const Bytes expected = Test::XtsModel(key).Crypt(true, t, plain);
  Bytes work = plain, apart(plain.size());
  const bool inPlace = switches & 16;
  if (inPlace) encrypt(work, work);
  else encrypt(plain, apart), work = apart;
  Require(work == expected, "encryption gives the model's bytes");

  if (switches & 32) {
    Bytes room = work;
    room.push_back(0xEE);
    const Bytes before = room;
    const std::size_t n = work.size();
    Require(Refused<EInputError>([&] { decrypt(std::span(room).first(n), std::span(room).first(n - 1)); }),
            "short output");
    Require(Refused<EInputError>([&] { decrypt(std::span(room).first(n), std::span(room).subspan(1, n)); }),
            "output one byte on");
    Require(room == before, "refused calls write nothing");
  }

  if (inPlace) decrypt(work, work);
  else decrypt(expected, apart), work = apart;
  Require(work == plain, "decryption gives the plaintext back");
}

}  // namespace Twofish::Fuzz
