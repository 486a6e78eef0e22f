/*
 * Parses a header in steps, each read only once the bytes before it have been accepted: the magic,
 * the key kind, then as many bytes as that kind calls for. The raw bytes are kept beside the
 * parsed fields because the MAC is computed over them. Neither function verifies the MAC, which
 * takes the master key; CheckWork is to be called before Argon2id runs on the parsed parameters.
 */
#include "cli/seal/Header.h"

#include <algorithm>
#include <string>

#include "cli/Failures.h"

namespace Twofish::Cli::Seal {

namespace {

constexpr const char* NotSealed = "not a sealed file";

// Calls Read once and takes a short count as the end of the input, so Source must fill the count
// whenever it can.
bool ReadExactly(TStream& Source, std::uint8_t* To, std::size_t Count) {
  return static_cast<std::size_t>(Source.Read(To, static_cast<std::int32_t>(Count))) == Count;
}

// After the shared prefix: a version number and a line feed. Only a number
// above 1 names a later version; the rest of the line is read a byte at a
// time, so no more than the line is taken from the input.
[[noreturn]] void RefuseVersion(TStream& Source, const std::uint8_t* Rest, std::size_t Have) {
  std::string Digits;
  std::size_t At = 0;
  for (;;) {
    std::uint8_t Byte = 0;
    // The bytes ReadHeader already took, at most two, come first. For version 12 they are both
    // digits, and only the line feed is read from Source.
    if (At < Have)
      Byte = Rest[At++];
    else if (!ReadExactly(Source, &Byte, 1))
      throw EFailure(NotSealed);
    if (Byte == '\n') break;
    // Nine digits at most, so input without a line feed cannot make the loop or the message grow
    // without end.
    if (Byte < '0' || Byte > '9' || Digits.size() == 9) throw EFailure(NotSealed);
    Digits.push_back(static_cast<char>(Byte));
  }
  // A leading zero makes no version number, and 1 is not a later one.
  if (Digits.empty() || Digits[0] == '0' || Digits == "1") throw EFailure(NotSealed);
  throw EFailure("sealed by a later version (v" + Digits + ")");
}

}  // namespace

void ReadHeader(TStream& Source, THeader& Header, THeaderBytes& Raw) {
  std::uint8_t* Bytes = Raw.Bytes.data();
  const std::size_t Got = static_cast<std::size_t>(Source.Read(Bytes, static_cast<std::int32_t>(Magic.size())));
  if (Got < VersionPrefixSize || !std::equal(Magic.begin(), Magic.begin() + VersionPrefixSize, Bytes))
    throw EFailure(NotSealed);
  if (Got < Magic.size() || !std::equal(Magic.begin(), Magic.end(), Bytes))
    RefuseVersion(Source, Bytes + VersionPrefixSize, Got - VersionPrefixSize);
  if (!ReadExactly(Source, Bytes + Magic.size(), 1)) throw EFailure(std::string(NotSealed) + ": its header is cut short");
  const std::uint8_t Kind = Bytes[Magic.size()];
  // Checked before the cast, since HeaderSize takes every value other than Passphrase for a key
  // file.
  if (Kind != static_cast<std::uint8_t>(TKeyKind::Passphrase) && Kind != static_cast<std::uint8_t>(TKeyKind::KeyFile))
    throw EFailure(std::string(NotSealed) + ": key kind " + std::to_string(Kind) + " is neither 1 (passphrase) nor 2 (key file)");
  Header.Kind = static_cast<TKeyKind>(Kind);
  Raw.Size = HeaderSize(Header.Kind);
  const std::size_t Start = Magic.size() + 1;
  // The 17 bytes up to the kind are in already, leaving 73 for a passphrase and 56 for a key file.
  if (!ReadExactly(Source, Bytes + Start, Raw.Size - Start))
    throw EFailure(std::string(NotSealed) + ": its header is cut short");
  const std::uint8_t* At = Bytes + Start;
  if (Header.Kind == TKeyKind::Passphrase) {
    Header.Argon2.Passes = GetBigEndian32(At);
    Header.Argon2.MemoryKiB = GetBigEndian32(At + 4);
    Header.Argon2.Lanes = At[8];
    At += 9;
    std::copy_n(At, SaltSize, Header.Salt.begin());
    At += SaltSize;
  } else {
    std::copy_n(At, KeyIdSize, Header.KeyId.begin());
    At += KeyIdSize;
  }
  std::copy_n(At, NonceSize, Header.Nonce.begin());
  std::copy_n(At + NonceSize, MacSize, Header.Mac.begin());
}

void CheckWork(const TArgon2Params& Params, bool MaxWork) {
  // The hint is added only when the value is too high: 100 passes get it, 0 passes do not, as
  // --max-work would not help there.
  const auto Lift = [](bool Above) { return Above ? " (--max-work lifts the upper bound)" : ""; };
  // Not lifted by MaxWork: libsodium's crypto_pwhash has no parameter for lanes and always uses
  // one.
  if (Params.Lanes != 1)
    throw EFailure("the file asks for Argon2id with " + std::to_string(Params.Lanes) +
                   " lanes; open takes 1 lane only");
  if (Params.Passes < MinPasses || (!MaxWork && Params.Passes > MaxPasses))
    throw EFailure("the file asks for " + std::to_string(Params.Passes) + " Argon2id passes; open takes " +
                   (MaxWork ? "at least 1" : "1 to 64") + Lift(Params.Passes > MaxPasses));
  if (Params.MemoryKiB < MinMemoryKiB || (!MaxWork && Params.MemoryKiB > MaxMemoryKiB))
    throw EFailure("the file asks for " + std::to_string(Params.MemoryKiB) + " KiB of Argon2id memory; open takes " +
                   (MaxWork ? "at least 8 KiB" : "8 KiB to 4 GiB") + Lift(Params.MemoryKiB > MaxMemoryKiB));
}

}  // namespace Twofish::Cli::Seal
