// Whole byte strings through the current mode, in the padded layout of every
// message ciphertext, and optionally exchanged as text.
//
// A message of n bytes gains p = 16 - n % 16 pad bytes of value p, so the
// ciphertext is always a whole, non-zero number of blocks. On the way back
// the last decrypted byte says how much to strip: 1 to 16 strip that many,
// any other value strips exactly one, and no error is raised for it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include <twofish/Twofish.h>

#include "core/dispatch/Selection.h"
#include "component/Valid.h"
#include <twofish/SecureZero.h>

namespace Twofish {

namespace {

constexpr std::size_t BlockSize = 16;

inline std::uint8_t* Bytes(std::string& s) {
  return reinterpret_cast<std::uint8_t*>(s.data());
}

// Bytes to drop after decryption, given the last decrypted byte.
constexpr std::size_t StripCount(std::uint8_t Last) {
  return Last >= 1 && Last <= BlockSize ? Last : 1;
}

// A string mode outside the two would be read as one of them by one test and
// as the other by the next.
void RequireStringMode(TStringMode Mode) {
  if (!IsValid(Mode)) throw EKeyError("Twofish: String mode must be smEncode or smNormal");
}

}  // namespace

void TTwofish::EncryptString(const std::string& InString, std::string& OutString) {
  CheckKeys();
  RequireStringMode(FStringMode);

  const std::size_t n = InString.size();
  const std::size_t pad = BlockSize - n % BlockSize;

  // Raw ciphertext is built straight in OutString, in memory it keeps from
  // call to call, unless InString is OutString. OutString takes its final
  // length before the plaintext goes in, so no copy of the plaintext is left
  // behind in a freed buffer, and nothing can fail once it is written. When
  // the length is unchanged, as for a run of same-sized messages, that step
  // costs nothing.
  if (FStringMode == TStringMode::smNormal && &InString != &OutString) {
    OutString.resize(n + pad);
    std::uint8_t* out = Bytes(OutString);
    std::memcpy(out, InString.data(), n);
    std::memset(out + n, static_cast<int>(pad), pad);
    RunBlocks(Core::Selected(), out, n + pad, true);
    return;
  }

  std::string work;
  work.reserve(n + pad);
  work.assign(InString);
  work.append(pad, static_cast<char>(pad));
  RunBlocks(Core::Selected(), Bytes(work), work.size(), true);

  // The input has been copied in full, so InString may be OutString.
  if (FStringMode == TStringMode::smEncode) {
    OutString = EncodeString(std::move(work));
  } else {
    OutString = std::move(work);
  }
}

void TTwofish::DecryptString(const std::string& InString, std::string& OutString) {
  CheckKeys();
  RequireStringMode(FStringMode);

  std::string work = FStringMode == TStringMode::smEncode ? DecodeString(InString) : InString;
  if (work.size() < BlockSize) {
    throw EInputError("Twofish: Input not valid - too short");
  }
  // A length off the block grid means the text was damaged or read in the
  // wrong string mode; refuse it rather than decrypt it into garbage.
  if (work.size() % BlockSize != 0) {
    throw EInputError("Twofish: Input not valid - not a whole number of blocks");
  }

  // Nothing can fail from here on, so the output may take the ciphertext
  // over and be decrypted where it lies.
  OutString = std::move(work);
  RunBlocks(Core::Selected(), Bytes(OutString), OutString.size(), false);
  // The stripped bytes stay in the string's memory unless wiped.
  const std::size_t keep = OutString.size() - StripCount(static_cast<std::uint8_t>(OutString.back()));
  SecureZero(Bytes(OutString) + keep, OutString.size() - keep);
  OutString.erase(keep);
}

}  // namespace Twofish
