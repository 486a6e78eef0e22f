// keygen: 32 random bytes as a key file that only its owner can read, and
// never on a terminal.
#include "cli/Failures.h"
#include "cli/commands/Commands.h"
#include "cli/io/OutputFile.h"
#include "cli/seal/KeyDerivation.h"
#include "cli/seal/KeyFile.h"

namespace Twofish::Cli {

int RunKeygen(const TOptions& Options) {
  if (Options.Output == "-") throw EUsage("keygen writes the key to a file, never to standard output: name the file");
  TOutput Output(Options.Output, Options.Force, TOutput::TPrivate{});
  if (Output.IsTerminal()) throw EUsage("keygen never writes a key to a terminal: name a file");
  Seal::TKey Key;
  Seal::RandomBytes(*Key);
  Seal::TKeyText Text;
  Seal::KeyText(Key, Text);
  Output.Stream().Write(Text->data(), static_cast<std::int32_t>(Text->size()));
  Output.Commit();
  return 0;
}

}  // namespace Twofish::Cli
