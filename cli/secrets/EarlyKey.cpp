/*
 * Moves a secret out of the environment into static storage at startup, and later hands it over
 * once. Only one value is held: taking another forgets the earlier one, and a successful
 * TakenKeyEnvironment wipes the store, so asking again returns false.
 */
#include "cli/secrets/EarlyKey.h"

#include <cstdlib>
#include <cstring>

#include <twofish/SecureZero.h>

namespace Twofish::Cli {

namespace {

constexpr std::size_t NameRoom = 256;

// Static storage: main fills it before anything else could fail.
TSecret Taken;
char TakenName[NameRoom];
bool Have = false;
bool Long = false;

void Take(const char* Name) noexcept {
  char* Value = std::getenv(Name);
  // Leaves room for the terminator, which keeps the strcpy below in bounds: 255 characters fit,
  // 256 do not.
  if (Value == nullptr || std::strlen(Name) >= NameRoom) return;
  ForgetKeyEnvironment();
  std::strcpy(TakenName, Name);
  const std::size_t Length = std::strlen(Value);
  bool Fits = true;
  for (std::size_t i = 0; i < Length && Fits; ++i) Fits = Taken.Append(static_cast<std::uint8_t>(Value[i]));
  SecureZero(Value, Length);
  Long = !Fits;
  // The partial value is dropped but Have is still set, so the caller learns that it was too long.
  if (Long) Taken.Wipe();
  Have = true;
}

}  // namespace

void TakeKeyEnvironment(int Argc, char** Argv) noexcept {
  // The component's key and a sealed file's passphrase come the same way.
  for (const char* Option : {"--key-env", "--passphrase-env"}) {
    const std::size_t Length = std::strlen(Option);
    for (int i = 1; i < Argc && std::strcmp(Argv[i], "--") != 0; ++i) {
      if (std::strcmp(Argv[i], Option) == 0 && i + 1 < Argc)
        Take(Argv[i + 1]);
      else if (std::strncmp(Argv[i], Option, Length) == 0 && Argv[i][Length] == '=')
        Take(Argv[i] + Length + 1);
    }
  }
}

bool TakenKeyEnvironment(const std::string& Name, TSecret& Key, bool& TooLong) noexcept {
  if (!Have || Name != TakenName) return false;
  Key.Wipe();
  for (const std::uint8_t Byte : Taken.Bytes()) Key.Append(Byte);
  // Read before the call below, which resets Long.
  TooLong = Long;
  ForgetKeyEnvironment();
  return true;
}

void ForgetKeyEnvironment() noexcept {
  Taken.Wipe();
  std::memset(TakenName, 0, sizeof TakenName);
  Have = false;
  Long = false;
}

}  // namespace Twofish::Cli
