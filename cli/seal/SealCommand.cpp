// seal: the header, then the payload, into an output that appears only when
// all of it is written.
#include <algorithm>

#include "cli/Failures.h"
#include "cli/commands/Commands.h"
#include "cli/commands/Configure.h"
#include "cli/io/InputFile.h"
#include "cli/io/OutputFile.h"
#include "cli/seal/KeyDerivation.h"
#include "cli/seal/MasterKey.h"
#include "cli/seal/Payload.h"
#include "cli/seal/Pipeline.h"

namespace Twofish::Cli {

namespace {

using namespace Seal;

// K and the fields of the header that name where it came from.
void MasterKey(const TOptions& Options, THeader& Header, TKey& Master) {
  const TSealOptions& Seal = Options.Seal;
  if (!Seal.KeyFile.empty()) {
    ReadKeyFile(Seal.KeyFile, Master);
    Header.Kind = TKeyKind::KeyFile;
    // Stored so that open can tell a different key file from a damaged header.
    Header.KeyId = KeyId(Master);
    return;
  }
  TSecret Passphrase;
  ReadPassphrase(Seal, Options.Key.MayPrompt, true, Passphrase);
  // Checked before the salt is drawn and Argon2id is paid for.
  if (Passphrase.Size() == 0) throw EFailure("the passphrase is empty");
  Header.Kind = TKeyKind::Passphrase;
  Header.Argon2 = Seal.Argon2;
  // The salt has to be in place before the derivation below; open repeats that derivation with the
  // salt and parameters read from the header.
  RandomBytes(Header.Salt);
  Argon2id(Passphrase.Bytes(), Header.Salt, Header.Argon2, Master);
}

}  // namespace

int RunSeal(const TOptions& Options) {
  TInput Input(Options.Input);
  TOutput Output(Options.Output, Options.Force, Input);
  // Refused before any key is read or asked for, and before a byte is written.
  if (Output.IsTerminal())
    throw EUsage("a sealed file is binary and is not written to a terminal: redirect the output");
  THeader Header;
  TKey Master;
  MasterKey(Options, Header, Master);
  RandomBytes(Header.Nonce);
  THeaderBytes Raw = EncodeHeader(Header);
  const auto Mac = HeaderMac(Master, Raw);
  // The MAC is computed from the encoded header, then copied over its last MacSize bytes, so every
  // other field, the nonce included, must be final by now.
  std::copy(Mac.begin(), Mac.end(), Raw.Bytes.begin() + static_cast<std::ptrdiff_t>(Raw.Size - MacSize));
  Output.Stream().Write(Raw.Bytes.data(), static_cast<std::int32_t>(Raw.Size));
  TKey Payload;
  PayloadKey(Master, Header.Nonce, Payload);
  TProgress Progress = MakeProgress(Options, Input.Stream());
  const unsigned Jobs = Options.Seal.Jobs == 0 ? DefaultThreads() : Options.Seal.Jobs;
  SealPayload(Payload, Input.Stream(), Output.Stream(), Jobs, Progress);
  // Has to precede Commit, so that an input that changed while being read is noticed before the
  // output is made final.
  Input.CheckUnchanged();
  Output.Commit();
  return 0;
}

}  // namespace Twofish::Cli
