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
#include "Bulk.h"

#include <array>
#include <cstring>
#include <utility>

#include "CountingStream.h"
#include "SpanStream.h"

namespace Twofish::Cli {

namespace {

constexpr std::int32_t Piece = TTwofish::PieceSize;
using TPiece = std::array<std::uint8_t, Piece>;

void WholePiece(TTwofish& Cipher, TDirection Direction, const TPiece& Data, TStream& Dest) {
  std::memcpy(Cipher.Buffer().data(), Data.data(), Piece);
  if (Direction == TDirection::Encrypt)
    Cipher.EncryptBuffer(Piece);
  else
    Cipher.DecryptBuffer(Piece);
  Dest.Write(Cipher.Buffer().data(), Piece);
}

void LastPiece(TTwofish& Cipher, TDirection Direction, std::span<const std::uint8_t> Data, TStream& Dest) {
  TSpanStream Last(Data);
  if (Direction == TDirection::Encrypt)
    Cipher.EncryptStream(Last, Dest);
  else
    Cipher.DecryptStream(Last, Dest);
}

// One piece is read ahead, since a piece is the last one only when nothing
// follows it.
void RunPieces(TTwofish& Cipher, TDirection Direction, TStream& Source, TStream& Dest) {
  TPiece First{};
  TPiece Second{};
  TPiece* Current = &First;
  TPiece* Next = &Second;
  std::int32_t Have = Source.Read(Current->data(), Piece);
  while (Have == Piece) {
    const std::int32_t More = Source.Read(Next->data(), Piece);
    if (More == 0) break;
    WholePiece(Cipher, Direction, *Current, Dest);
    std::swap(Current, Next);
    Have = More;
  }
  LastPiece(Cipher, Direction, {Current->data(), static_cast<std::size_t>(Have)}, Dest);
}

}  // namespace

void RunBulk(TTwofish& Cipher, TDirection Direction, TFdStream& Source, TStream& Dest, TProgress& Progress) {
  Cipher.CheckKeys();
  TCountingStream Counted(Source, Progress);
  if (!Source.SizeKnown()) {
    RunPieces(Cipher, Direction, Counted, Dest);
  } else if (Direction == TDirection::Encrypt) {
    Cipher.EncryptStream(Counted, Dest);
  } else {
    Cipher.DecryptStream(Counted, Dest);
  }
  Progress.Finish();
}

}  // namespace Twofish::Cli
