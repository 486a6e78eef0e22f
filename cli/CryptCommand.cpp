// encrypt and decrypt: a whole input through the stream operations, or with
// --text one string through EncryptString and DecryptString in smEncode.
#include <string>

#include "Bulk.h"
#include "Commands.h"
#include "Errors.h"
#include "InputFile.h"
#include "OutputFile.h"
#include "Setup.h"

namespace Twofish::Cli {

namespace {

// Holds the whole input in memory, unlike the bulk path. One line end is not part of the string in
// either direction: it is stripped on the way in and added on the way out.
void RunText(TTwofish& Cipher, bool Encrypt, TInput& Input, TOutput& Output) {
  std::string In = ReadAll(Input.Stream());
  StripLineEnd(In);
  std::string Out;
  Cipher.SetStringMode(TStringMode::smEncode);
  if (Encrypt)
    Cipher.EncryptString(In, Out);
  else
    Cipher.DecryptString(In, Out);
  Out += '\n';
  WriteAll(Output.Stream(), Out);
}

}  // namespace

int RunCrypt(const TOptions& Options) {
  const bool Encrypt = Options.Command == TCommand::Encrypt;
  TInput Input(Options.Input);
  TOutput Output(Options.Output, Options.Force, Input);
  // Checked before Configure, so the refusal comes before any work on the key.
  if (Encrypt && !Options.Text && Output.IsTerminal())
    throw EUsage("ciphertext is binary and is not written to a terminal: use --text or redirect the output");
  TTwofish Cipher;
  Configure(Cipher, Options, Encrypt);
  if (Options.Text) {
    RunText(Cipher, Encrypt, Input, Output);
  } else {
    TProgress Progress = MakeProgress(Options, Input.Stream());
    RunBulk(Cipher, Encrypt ? TDirection::Encrypt : TDirection::Decrypt, Input.Stream(), Output.Stream(), Progress);
  }
  // Comes last: an exception from any step above skips it, and the output is left uncommitted.
  Output.Commit();
  return 0;
}

}  // namespace Twofish::Cli
