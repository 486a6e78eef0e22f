// open: the header is read and checked before anything is spent on it, then
// the key is found and checked against it, then the chunks are opened in
// order. Written in place, the chunks before a bad one are out already, and
// the message says how many bytes they hold.
#include <algorithm>
#include <string>

#include "cli/Failures.h"
#include "cli/commands/Commands.h"
#include "cli/commands/Configure.h"
#include "cli/io/InputFile.h"
#include "cli/io/OutputFile.h"
#include "cli/seal/Header.h"
#include "cli/seal/KeyDerivation.h"
#include "cli/seal/MasterKey.h"
#include "cli/seal/Payload.h"
#include "cli/seal/Pipeline.h"

namespace Twofish::Cli {

namespace {

using namespace Seal;

void RequireSource(const THeader& Header, const TSealOptions& Seal) {
  const bool HaveKeyFile = !Seal.KeyFile.empty();
  if (Header.Kind == TKeyKind::KeyFile && !HaveKeyFile)
    throw EFailure("sealed with a key file: give it with --key-file");
  if (Header.Kind == TKeyKind::Passphrase && HaveKeyFile)
    throw EFailure("sealed with a passphrase, not a key file: use --passphrase-file, --passphrase-env or the prompt");
}

// K, checked against the header's key id and MAC.
void MasterKey(const TOptions& Options, const THeader& Header, const THeaderBytes& Raw, TKey& Master) {
  const TSealOptions& Seal = Options.Seal;
  if (Header.Kind == TKeyKind::KeyFile) {
    ReadKeyFile(Seal.KeyFile, Master);
    if (KeyId(Master) != Header.KeyId) throw EFailure("sealed with another key");
    if (!SameMac(HeaderMac(Master, Raw), Header.Mac)) throw EFailure("the header is damaged");
    return;
  }
  TSecret Passphrase;
  ReadPassphrase(Seal, Options.Key.MayPrompt, false, Passphrase);
  Argon2id(Passphrase.Bytes(), Header.Salt, Header.Argon2, Master);
  if (!SameMac(HeaderMac(Master, Raw), Header.Mac)) throw EFailure("wrong passphrase, or the header is damaged");
}

std::string Bytes(std::uint64_t Count) { return std::to_string(Count) + (Count == 1 ? " byte" : " bytes"); }

}  // namespace

int RunOpen(const TOptions& Options) {
  TInput Input(Options.Input);
  TOutput Output(Options.Output, Options.Force, Input);
  // Made while the input stands at its start, so that a file's size is known.
  TProgress Progress = MakeProgress(Options, Input.Stream());
  THeader Header;
  THeaderBytes Raw;
  ReadHeader(Input.Stream(), Header, Raw);
  if (Header.Kind == TKeyKind::Passphrase) CheckWork(Header.Argon2, Options.Seal.MaxWork);
  RequireSource(Header, Options.Seal);
  TKey Master;
  MasterKey(Options, Header, Raw, Master);
  TKey Payload;
  PayloadKey(Master, Header.Nonce, Payload);
  Progress.Advance(static_cast<std::int64_t>(Raw.Size));
  const unsigned Jobs = Options.Seal.Jobs == 0 ? DefaultThreads() : Options.Seal.Jobs;
  const TOpenEnd End = OpenPayload(Payload, Input.Stream(), Output.Stream(), Jobs, Progress);
  // A file that changed size while it was read explains any fault in it.
  Input.CheckUnchanged();
  if (End.Fault != TChunkFault::None) {
    std::string Message = DescribeFault(End);
    if (Output.InPlace())
      Message += "; the " + Bytes(End.GoodBytes) + " written to " + Output.Stream().Name() + " before it are good";
    throw EFailure(Message);
  }
  Output.Commit();
  return 0;
}

}  // namespace Twofish::Cli
