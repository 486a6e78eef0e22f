// encrypt and decrypt: a whole input through the stream operations, or with
// --text one string in the component's text form. Decryption checks the pad
// of the final piece before that piece is written, and a file output appears
// only once everything passed.
#include <string>
#include <string_view>

#include "cli/Failures.h"
#include "cli/commands/Commands.h"
#include "cli/commands/Configure.h"
#include "cli/commands/PadCheck.h"
#include "cli/commands/PieceRun.h"
#include "cli/commands/TextForm.h"
#include "cli/io/HeldStream.h"
#include "cli/io/InputFile.h"
#include "cli/io/OutputFile.h"
#include "cli/io/SpanStream.h"
#include "cli/io/WholeStream.h"
#include "cli/secrets/Wipes.h"

namespace Twofish::Cli {

namespace {

// encrypt --text drops one final line break of its input and ends its
// output with one, so the text is one line.
void EncryptText(TTwofish& Cipher, TInput& Input, TOutput& Output) {
  std::string In = ReadAll(Input.Stream());
  std::string Out;
  StripLineEnd(In);
  Cipher.SetStringMode(TStringMode::smEncode);
  try {
    Cipher.EncryptString(In, Out);
  } catch (...) {
    Wipe(In);
    throw;
  }
  Wipe(In);
  Out += '\n';
  WriteAll(Output.Stream(), Out);
}

// The text's characters are checked, then its bytes go through the stream
// operation, which leaves the final piece and its pad in the buffer to be
// checked. Returns the ciphertext's length.
std::int64_t DecryptTextChecked(TTwofish& Cipher, TInput& Input, TStream& Dest) {
  std::string Text = ReadAll(Input.Stream());
  StripLineEnd(Text);
  RequireTextForm(Text);
  const std::string Bytes = TTwofish::DecodeString(std::move(Text));
  TSpanStream Source({reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size()});
  Cipher.DecryptStream(Source, Dest);
  return static_cast<std::int64_t>(Bytes.size());
}

// Without the pad check, exactly what DecryptString gives, in one string:
// Dest is the output itself, since nothing is held back.
void DecryptTextUnchecked(TTwofish& Cipher, TInput& Input, TStream& Dest) {
  std::string Text = ReadAll(Input.Stream());
  StripLineEnd(Text);
  RequireTextForm(Text);
  std::string Out;
  Cipher.SetStringMode(TStringMode::smEncode);
  try {
    Cipher.DecryptString(Text, Out);
    WriteAll(Dest, Out);
  } catch (...) {
    Wipe(Out);
    throw;
  }
  Wipe(Out);
}

bool IsPadCountError(const EInputError& Error) {
  return std::string_view(Error.what()).find("pad count") != std::string_view::npos;
}

void Decrypt(TTwofish& Cipher, const TOptions& Options, TInput& Input, TOutput& Output) {
  THeldStream Held(Output.Stream());
  std::int64_t Total = 0;
  try {
    if (Options.Text && !Options.PadCheck) {
      DecryptTextUnchecked(Cipher, Input, Output.Stream());
    } else if (Options.Text) {
      Total = DecryptTextChecked(Cipher, Input, Held);
    } else {
      TProgress Progress = MakeProgress(Options, Input.Stream());
      Total = RunPieces(Cipher, TDirection::Decrypt, Input.Stream(), Held, Progress);
    }
  } catch (const EInputError& E) {
    // A file that changed size while it was read explains any fault found in
    // its bytes, so that is what is said.
    Input.CheckUnchanged();
    // A count beyond the final piece is a bad pad too.
    if (Options.PadCheck && IsPadCountError(E)) throw EFailure(BadPadMessage);
    throw;
  }
  Input.CheckUnchanged();
  if (Options.PadCheck && !PadIntact(Cipher.Buffer(), FinalPieceSize(Total))) throw EFailure(BadPadMessage);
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
  Configure(Cipher, Options, Encrypt);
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
  return 0;
}

}  // namespace Twofish::Cli
