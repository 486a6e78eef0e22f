#include "cli/commands/LastBlockCheck.h"

#include <array>
#include <cerrno>

#include <unistd.h>

#include <twofish/PadCheck.h>
#include <twofish/SecureZero.h>

#include "cli/Failures.h"

namespace Twofish::Cli {

namespace {

constexpr std::int64_t Block = 16;

void ReadAt(TFdStream& Source, std::uint8_t* Data, std::int64_t Offset) {
  std::int64_t Done = 0;
  while (Done < Block) {
    const ssize_t N = pread(Source.Fd(), Data + Done, static_cast<std::size_t>(Block - Done), Offset + Done);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) ThrowSystemError("cannot read '" + Source.Name() + "'", errno);
    if (N == 0) throw EFailure("'" + Source.Name() + "' changed size while it was read");
    Done += N;
  }
}

bool Applies(const TOptions& Options, TFdStream& Source) {
  if (Options.Mode == TCipherMode::OFB || !Source.SizeKnown()) return false;
  if (Options.Mode != TCipherMode::ECB && !Options.IV) return false;
  const std::int64_t Size = Source.Size();
  return Size > 0 && Size % Block == 0;
}

}  // namespace

void CheckLastBlockFirst(TTwofish& Cipher, const TOptions& Options, TInput& Input) {
  TFdStream& Source = Input.Stream();
  if (!Applies(Options, Source)) return;
  const std::int64_t Size = Source.Size();
  // In CBC and CFB the block before the last is the last block's chain.
  if (Options.Mode != TCipherMode::ECB && Size > Block) {
    std::array<std::uint8_t, Block> Before{};
    ReadAt(Source, Before.data(), Size - 2 * Block);
    Cipher.LoadIVByte(Before, Block);
  }
  ReadAt(Source, Cipher.Buffer().data(), Size - Block);
  Cipher.DecryptBuffer(Block);
  const bool Valid = PadIsValid(Cipher);
  // The real run starts from the IV given, and the plaintext block goes.
  SecureZero(Cipher.Buffer().data(), Block);
  if (Options.IV) Cipher.LoadIVByte(*Options.IV, static_cast<std::int32_t>(Options.IV->size()));
  if (Valid) return;
  // A file that changed size explains the pad it broke.
  Input.CheckUnchanged();
  throw EFailure(BadPadMessage);
}

}  // namespace Twofish::Cli
