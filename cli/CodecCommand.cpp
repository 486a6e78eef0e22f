// encode and decode: the component's printable text form on its own.
#include <string>

#include "Commands.h"
#include "InputFile.h"
#include "OutputFile.h"
#include "Setup.h"

namespace Twofish::Cli {

int RunCodec(const TOptions& Options) {
  TInput Input(Options.Input);
  TOutput Output(Options.Output, Options.Force, Input);
  std::string Data = ReadAll(Input.Stream());
  if (Options.Command == TCommand::Encode) {
    WriteAll(Output.Stream(), TTwofish::EncodeString(std::move(Data)) + "\n");
  } else {
    StripLineEnd(Data);
    WriteAll(Output.Stream(), TTwofish::DecodeString(std::move(Data)));
  }
  Output.Commit();
  return 0;
}

}  // namespace Twofish::Cli
