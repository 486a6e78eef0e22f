// encode and decode: the component's printable text form on its own, in
// fixed memory. decode refuses a character outside the alphabet, which the
// component would read as zero bits.
#include <array>
#include <cstdint>
#include <span>

#include "cli/commands/Commands.h"
#include "cli/io/InputFile.h"
#include "cli/io/OutputFile.h"
#include "cli/io/TextStreams.h"

namespace Twofish::Cli {

namespace {

void CopyAll(TStream& Source, TStream& Dest, std::span<std::uint8_t> Chunk) {
  const auto Size = static_cast<std::int32_t>(Chunk.size());
  for (std::int32_t N = Size; N == Size;) {
    N = Source.Read(Chunk.data(), Size);
    if (N > 0) Dest.Write(Chunk.data(), N);
  }
}

}  // namespace

int RunCodec(const TOptions& Options) {
  TInput Input(Options.Input);
  TOutput Output(Options.Output, Options.Force, Input);
  std::array<std::uint8_t, 1 << 16> Chunk{};
  if (Options.Command == TCommand::Encode) {
    TTextEncodeStream Text(Output.Stream());
    CopyAll(Input.Stream(), Text, Chunk);
    Text.Finish();
  } else {
    TTextDecodeStream Bytes(Input.Stream());
    CopyAll(Bytes, Output.Stream(), Chunk);
  }
  Input.CheckUnchanged();
  Output.Commit();
  return 0;
}

}  // namespace Twofish::Cli
