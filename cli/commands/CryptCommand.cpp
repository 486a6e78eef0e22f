// encrypt and decrypt: a whole input through the stream operations, or with
// --text one string in the component's text form. Decryption checks the pad
// of the final piece before that piece is written, and a file output appears
// only once everything passed.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <twofish/Messages.h>
#include <twofish/PadCheck.h>

#include "cli/Failures.h"
#include "cli/commands/Commands.h"
#include "cli/commands/Configure.h"
#include "cli/commands/LastBlockCheck.h"
#include "cli/commands/NewIV.h"
#include "cli/commands/PieceRun.h"
#include "cli/commands/Warning.h"
#include "cli/io/HeldStream.h"
#include "cli/io/InputFile.h"
#include "cli/io/OutputFile.h"
#include "cli/io/TextStreams.h"
#include "cli/secrets/Wipes.h"

namespace Twofish::Cli {

namespace {

// encrypt --text drops one final line break of its input and ends its
// output with one, so the text is one line: EncryptString's text, made in
// pieces.
void EncryptText(TTwofish& Cipher, TInput& Input, TOutput& Output) {
  TLineEndTrimmed Plain(Input.Stream());
  TTextEncodeStream Text(Output.Stream());
  RunTextPieces(Cipher, TDirection::Encrypt, TLastPiece::Stream, Plain, Text);
  Text.Finish();
}

// The text's characters are checked as they are decoded. With the pad check
// the pad comes off as DecryptStream takes it, for PadIsValid to look at;
// without, exactly what DecryptString gives, written as it comes, since
// nothing is held back.
void DecryptText(TTwofish& Cipher, const TOptions& Options, TInput& Input, TStream& Dest) {
  TTextDecodeStream Bytes(Input.Stream(), " (binary ciphertext is decrypted without --text)");
  RunTextPieces(Cipher, TDirection::Decrypt, Options.PadCheck ? TLastPiece::Stream : TLastPiece::String, Bytes, Dest);
}

void Decrypt(TTwofish& Cipher, const TOptions& Options, TInput& Input, TOutput& Output) {
  THeldStream Held(Output.Stream());
  try {
    if (Options.Text) {
      DecryptText(Cipher, Options, Input, Options.PadCheck ? static_cast<TStream&>(Held) : Output.Stream());
    } else {
      if (Options.PadCheck) CheckLastBlockFirst(Cipher, Options, Input);
      TProgress Progress = MakeProgress(Options, Input.Stream());
      RunPieces(Cipher, TDirection::Decrypt, Input.Stream(), Held, Progress);
    }
  } catch (const EInputError& E) {
    // A file that changed size while it was read explains any fault found in
    // its bytes, so that is what is said.
    Input.CheckUnchanged();
    // A count beyond the final piece is a bad pad too.
    if (Options.PadCheck && E.Message() == Messages::PadBeyondPiece) throw EFailure(BadPadMessage);
    throw;
  }
  Input.CheckUnchanged();
  if (Options.PadCheck && !PadIsValid(Cipher)) throw EFailure(BadPadMessage);
  Held.Release();
}

}  // namespace

int RunCrypt(const TOptions& Options) {
  const bool Encrypt = Options.Command == TCommand::Encrypt;
  TInput Input(Options.Input);
  TOutput Output(Options.Output, Options.Force, Input);
  if (Encrypt && !Options.Text && Output.IsTerminal())
    throw EUsage("ciphertext is binary and is not written to a terminal: use --text or redirect the output");
  TTwofish Cipher;
  const TBufferWipe WipeOnExit(Cipher);
  // The IV is kept before any data is encrypted under it.
  std::optional<TNewIVFile> NewIV;
  if (!Options.NewIVFile.empty()) {
    const std::vector<std::uint8_t> IV = RandomIV();
    NewIV.emplace(Options.NewIVFile, Options.Force, IV);
    Cipher.LoadIVByte(IV, static_cast<std::int32_t>(IV.size()));
  }
  Configure(Cipher, Options, Encrypt);
  if (Encrypt && !Options.ModeGiven)
    Warn(Options.Quiet, "ECB, the default mode, encrypts equal blocks alike, so patterns show; "
                        "give --mode cbc --new-iv FILE, or --mode ecb to keep it");
  if (!Encrypt) {
    Decrypt(Cipher, Options, Input, Output);
  } else if (Options.Text) {
    EncryptText(Cipher, Input, Output);
  } else {
    TProgress Progress = MakeProgress(Options, Input.Stream());
    RunPieces(Cipher, TDirection::Encrypt, Input.Stream(), Output.Stream(), Progress);
  }
  Input.CheckUnchanged();
  Output.Commit();
  if (NewIV) NewIV->Keep();
  return 0;
}

}  // namespace Twofish::Cli
