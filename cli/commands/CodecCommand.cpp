// encode and decode: the component's printable text form on its own. decode
// refuses a character outside the alphabet, which the component would read
// as zero bits.
#include <string>

#include "cli/commands/Commands.h"
#include "cli/commands/TextForm.h"
#include "cli/io/InputFile.h"
#include "cli/io/OutputFile.h"
#include "cli/io/WholeStream.h"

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
