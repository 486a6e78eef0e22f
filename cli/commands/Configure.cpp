#include "cli/commands/Configure.h"

#include <string>

#include <unistd.h>

#include "cli/commands/Warning.h"
#include "cli/secrets/KeyInput.h"

namespace Twofish::Cli {

namespace {

std::size_t BytesUsed(TKeySize Size) {
  switch (Size) {
    case TKeySize::Med192: return 24;
    case TKeySize::Large256: return 32;
    default: return 16;
  }
}

// The component takes any key of 1 to 156 bytes at any size: it uses the
// first bytes of a longer one and zero-pads a shorter one, both in silence.
void WarnKeyLength(const TOptions& Options, TKeySize Size, std::size_t Bytes) {
  const std::size_t Used = BytesUsed(Size);
  if (Bytes == Used || Bytes == 0) return;
  const std::string Counts = "the key is " + std::to_string(Bytes) + " bytes and a " + std::to_string(Used * 8) +
                             "-bit key uses " + std::to_string(Used);
  Warn(Options.Quiet, Counts + (Bytes > Used ? ": the rest is ignored (--key-size sets the size)"
                                             : ": it is padded with zero bytes"));
}

}  // namespace

void Configure(TTwofish& Cipher, const TOptions& Options, bool ConfirmKey) {
  Cipher.SetKeySize(Options.KeySize);
  Cipher.SetCipherMode(Options.Mode);
  const std::size_t KeyBytes = LoadKey(Cipher, Options.Key, ConfirmKey);
  WarnKeyLength(Options, Cipher.KeySize(), KeyBytes);
  if (Options.IV) Cipher.LoadIVByte(*Options.IV, static_cast<std::int32_t>(Options.IV->size()));
}

TProgress MakeProgress(const TOptions& Options, TFdStream& Source) {
  const bool Shown = !Options.Quiet && isatty(STDERR_FILENO);
  return TProgress(Shown, Source.SizeKnown() ? Source.Size() : -1);
}

}  // namespace Twofish::Cli
