// mac: the input encrypted in CBC from the IV, of which only the chain is
// kept; CBCMACString then gives the last ciphertext block as hex.
#include <string>

#include <unistd.h>

#include "Bulk.h"
#include "Commands.h"
#include "Errors.h"
#include "Hex.h"
#include "InputFile.h"
#include "Setup.h"
#include "SpanStream.h"

namespace Twofish::Cli {

int RunMac(const TOptions& Options) {
  TInput Input(Options.Input);
  TTwofish Cipher;
  const TBufferWipe WipeOnExit(Cipher);
  Configure(Cipher, Options, false);
  TNullStream Discard;
  TProgress Progress = MakeProgress(Options, Input.Stream());
  RunBulk(Cipher, TDirection::Encrypt, Input.Stream(), Discard, Progress);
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
