// A file read from its start has a size, so it goes straight through the
// component's EncryptStream or DecryptStream. A pipe has none, and those
// operations need the size before they read the first byte: it goes through
// in pieces instead. Each piece but the last takes the path that
// EncryptStream takes for its whole pieces (EncryptBuffer of 4096 bytes), and
// the last piece, whose size is known once it is read, goes through
// EncryptStream itself, which pads it; decryption likewise strips the pad.
// The ciphertext does not depend on how the data is cut into pieces, because
// FChain runs on from one to the next, so both paths give the bytes of
// EncryptFile. A ciphertext of the wrong length, empty or cut short, is
// refused by the component when it meets the last piece.
#include "cli/commands/PieceRun.h"

#include <array>
#include <cstring>
#include <string>
#include <utility>

#include <unistd.h>

#include "cli/Failures.h"
#include "cli/commands/TextForm.h"
#include "cli/io/CountingStream.h"
#include "cli/io/SpanStream.h"
#include "cli/secrets/Piece.h"

namespace Twofish::Cli {

namespace {

constexpr std::int32_t Piece = TTwofish::PieceSize;

bool IsLengthError(const EInputError& Error) {
  return std::string_view(Error.what()).find("length is not") != std::string_view::npos;
}

void WholePiece(TTwofish& Cipher, TDirection Direction, const TPiece& Data, TStream& Dest) {
  std::memcpy(Cipher.Buffer().data(), Data.Bytes.data(), Piece);
  if (Direction == TDirection::Encrypt)
    Cipher.EncryptBuffer(Piece);
  else
    Cipher.DecryptBuffer(Piece);
  Dest.Write(Cipher.Buffer().data(), Piece);
}

void LastPiece(TTwofish& Cipher, TDirection Direction, std::span<const std::uint8_t> Data, TStream& Dest) {
  TSpanStream Last(Data);
  if (Direction == TDirection::Encrypt) {
    Cipher.EncryptStream(Last, Dest);
    return;
  }
  try {
    Cipher.DecryptStream(Last, Dest);
  } catch (const EInputError& E) {
    if (IsLengthError(E)) RethrowLengthError(E, Data);
    throw;
  }
}

// One piece is read ahead, since a piece is the last one only when nothing
// follows it.
void RunPieces(TTwofish& Cipher, TDirection Direction, TStream& Source, TStream& Dest) {
  TPiece First;
  TPiece Second;
  TPiece* Current = &First;
  TPiece* Next = &Second;
  std::int32_t Have = Source.Read(Current->Bytes.data(), Piece);
  while (Have == Piece) {
    const std::int32_t More = Source.Read(Next->Bytes.data(), Piece);
    if (More == 0) break;
    WholePiece(Cipher, Direction, *Current, Dest);
    std::swap(Current, Next);
    Have = More;
  }
  LastPiece(Cipher, Direction, {Current->Bytes.data(), static_cast<std::size_t>(Have)}, Dest);
}

// A file's length is refused before any byte is read: its start is looked
// at for the hint.
void DecryptFileStream(TTwofish& Cipher, TFdStream& Source, TStream& Counted, TStream& Dest) {
  try {
    Cipher.DecryptStream(Counted, Dest);
  } catch (const EInputError& E) {
    if (!IsLengthError(E)) throw;
    std::array<std::uint8_t, 256> Start{};
    const ssize_t N = pread(Source.Fd(), Start.data(), Start.size(), 0);
    RethrowLengthError(E, std::span(Start).first(N > 0 ? static_cast<std::size_t>(N) : 0));
  }
}

}  // namespace

void RethrowLengthError(const EInputError& Error, std::span<const std::uint8_t> Seen) {
  if (!LooksLikeTextForm(Seen)) throw Error;
  throw EFailure(std::string(Error.what()) + " (the input looks like the text form: use --text)");
}

std::int64_t RunPieces(TTwofish& Cipher, TDirection Direction, TFdStream& Source, TStream& Dest, TProgress& Progress) {
  Cipher.CheckKeys();
  TCountingStream Counted(Source, Progress);
  if (!Source.SizeKnown()) {
    RunPieces(Cipher, Direction, Counted, Dest);
  } else if (Direction == TDirection::Encrypt) {
    Cipher.EncryptStream(Counted, Dest);
  } else {
    DecryptFileStream(Cipher, Source, Counted, Dest);
  }
  Progress.Finish();
  return Counted.Total();
}

}  // namespace Twofish::Cli
