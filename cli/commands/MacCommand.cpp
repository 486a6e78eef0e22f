// mac: the input encrypted in CBC from the IV, of which only the chain is
// kept; CBCMACString then gives the last ciphertext block as hex.
#include <string>

#include <unistd.h>

#include "cli/Failures.h"
#include "cli/commands/Commands.h"
#include "cli/commands/Configure.h"
#include "cli/commands/HexInput.h"
#include "cli/commands/PieceRun.h"
#include "cli/io/InputFile.h"
#include "cli/io/SpanStream.h"
#include "cli/io/WholeStream.h"
#include "cli/secrets/Wipes.h"

namespace Twofish::Cli {

int RunMac(const TOptions& Options) {
  TInput Input(Options.Input);
  TTwofish Cipher;
  const TBufferWipe WipeOnExit(Cipher);
  Configure(Cipher, Options, false);
  TNullStream Discard;
  TProgress Progress = MakeProgress(Options, Input.Stream());
  RunPieces(Cipher, TDirection::Encrypt, Input.Stream(), Discard, Progress);
  // A MAC of neither the old nor the new content would mislead.
  Input.CheckUnchanged();
  std::string Mac;
  Cipher.CBCMACString(Mac);
  if (!Options.Expect) {
    TFdStream Out(STDOUT_FILENO, "standard output");
    WriteAll(Out, Mac + "\n");
    return 0;
  }
  const auto Computed = ParseHex(Mac);
  if (!Computed || !ConstantTimeEqual(*Computed, *Options.Expect)) throw EFailure("the MAC does not match");
  return 0;
}

}  // namespace Twofish::Cli
