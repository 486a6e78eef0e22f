#include "cli/commands/Configure.h"

#include <unistd.h>

#include "cli/secrets/KeyInput.h"

namespace Twofish::Cli {

void Configure(TTwofish& Cipher, const TOptions& Options, bool ConfirmKey) {
  Cipher.SetKeySize(Options.KeySize);
  Cipher.SetCipherMode(Options.Mode);
  LoadKey(Cipher, Options.Key, ConfirmKey);
  if (Options.IV) Cipher.LoadIVByte(*Options.IV, static_cast<std::int32_t>(Options.IV->size()));
}

TProgress MakeProgress(const TOptions& Options, TFdStream& Source) {
  const bool Shown = !Options.Quiet && isatty(STDERR_FILENO);
  return TProgress(Shown, Source.SizeKnown() ? Source.Size() : -1);
}

}  // namespace Twofish::Cli
