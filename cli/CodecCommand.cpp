// encode and decode: the component's printable text form on its own. decode
// refuses a character outside the alphabet, which the component would read
// as zero bits.
#include <string>

#include "Commands.h"
#include "InputFile.h"
#include "OutputFile.h"
#include "Setup.h"
#include "TextForm.h"

namespace Twofish::Cli {

int RunCodec(const TOptions& Options) {
  TInput Input(Options.Input);
  TOutput Output(Options.Output, Options.Force, Input);
  std::string Data = ReadAll(Input.Stream());
  if (Options.Command == TCommand::Encode) {
    WriteAll(Output.Stream(), TTwofish::EncodeString(std::move(Data)) + "\n");
  } else {
    StripLineEnd(Data);
    RequireTextForm(Data);
    WriteAll(Output.Stream(), TTwofish::DecodeString(std::move(Data)));
  }
  Input.CheckUnchanged();
  Output.Commit();
  return 0;
}

}  // namespace Twofish::Cli
