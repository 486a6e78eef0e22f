// DecodeString over any bytes: it never fails, gives 3m/4 bytes rounded down
// for m characters, and what it gives survives a trip through the text form.
// The input read as data must also come back from its own text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzInput.h"

namespace Twofish::Fuzz {
namespace {

std::size_t DecodedLength(std::size_t Chars) {
  const std::size_t Tail = Chars % 4;
  return 3 * (Chars / 4) + (Tail == 0 ? 0 : Tail - 1);
}

std::size_t EncodedLength(std::size_t Bytes) { return (4 * Bytes + 2) / 3; }

void Check(const std::string& Input) {
  const std::string Decoded = TTwofish::DecodeString(Input);
  Require(Decoded.size() == DecodedLength(Input.size()), "decoded length");
  Require(TTwofish::DecodeString(TTwofish::EncodeString(Decoded)) == Decoded, "decoded bytes round-trip");

  const std::string Text = TTwofish::EncodeString(Input);
  Require(Text.size() == EncodedLength(Input.size()), "encoded length");
  Require(TTwofish::DecodeString(Text) == Input, "input round-trips through its text");
}

}  // namespace
}  // namespace Twofish::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  Twofish::Fuzz::Check(std::string(reinterpret_cast<const char*>(Data), Size));
  return 0;
}
