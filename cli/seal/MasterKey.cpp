/*
 * Fetches either secret through ReadSecret; a key file's line is then checked and turned from
 * hexadecimal into the 32 key bytes.
 */
#include "cli/seal/MasterKey.h"

#include <string_view>

#include "cli/Failures.h"
#include "cli/commands/HexInput.h"

namespace Twofish::Cli::Seal {

void ReadKeyFile(const std::string& Path, TKey& Key) {
  TSecret Line;
  // No variable and no prompt: the key can come only from the file.
  ReadSecret(Path, {}, false, false, ComponentKey, Line);
  const std::string_view Text(reinterpret_cast<const char*>(Line.Bytes().data()), Line.Size());
  // The message never shows the file's characters.
  if (Text.size() != 2 * Key->size() || CheckHex(Text).Fault != THexFault::None ||
      ParseHex(Text, *Key) != Key->size())
    throw EFailure("key file '" + Path + "' holds no key: its first line is not 64 hexadecimal digits");
}

void ReadPassphrase(const TSealOptions& Options, bool MayPrompt, bool Confirm, TSecret& Secret) {
  ReadSecret(Options.PassphraseFile, Options.PassphraseEnv, MayPrompt, Confirm, Passphrase, Secret);
}

}  // namespace Twofish::Cli::Seal
