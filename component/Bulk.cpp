// Bulk work: the mode run over the component's own buffer, and streams and
// files carried through that buffer in pieces of 4096 bytes. Memory use is
// the buffer alone, whatever the size of the data.
#include <algorithm>

#include <twofish/Twofish.h>

#include "core/dispatch/Selection.h"
#include "platform/io/FileRoutines.h"

namespace Twofish {
namespace {

using Platform::TFile;

constexpr std::int32_t BlockSize = 16;
// A piece and the most pad it can carry.
constexpr std::int32_t MaxCount = TTwofish::PieceSize + BlockSize;

constexpr const char* BadCount = "Twofish: Buffer count must be a multiple of 16 from 16 to 4112";
constexpr const char* BadLength = "Twofish: Input not valid - length is not a positive multiple of 16";
constexpr const char* BadPad = "Twofish: Input not valid - pad count exceeds the final piece";
constexpr const char* SameStream = "Twofish: Source and destination must be different streams";
constexpr const char* NegativeExtent = "Twofish: Input stream reports a negative size or position";
constexpr const char* ShortRead = "Twofish: Error reading input stream";
constexpr const char* ShortWrite = "Twofish: Error writing output stream";
constexpr const char* InputNotFound = "Twofish: Input file not found";
constexpr const char* CouldNotOpen = "Twofish: Could not open output file";
constexpr const char* SameFile = "Twofish: Input and output must be different files";
constexpr const char* WriteFailed = "Twofish: Error writing output file";

void RequireCount(std::int32_t Count) {
  if (Count <= 0 || Count > MaxCount || Count % BlockSize != 0) throw EInputError(BadCount);
}

// Appends the pad to the N data bytes at the start of Buffer: p = 16 - N mod 16
// bytes, each of value p. Returns the padded length.
std::int32_t Pad(std::span<std::uint8_t> Buffer, std::int32_t N) {
  const std::int32_t P = BlockSize - N % BlockSize;
  std::fill_n(Buffer.begin() + N, P, static_cast<std::uint8_t>(P));
  return N + P;
}

// The length left of a decrypted final piece once as many bytes as its last
// byte says are dropped. A count beyond the piece cannot come from our pad.
std::int32_t Unpad(std::span<const std::uint8_t> Buffer, std::int32_t Count) {
  const std::int32_t V = Buffer[static_cast<std::size_t>(Count) - 1];
  if (V > Count) throw EInputError(BadPad);
  return Count - V;
}

bool WellFormedLength(std::int64_t Size) { return Size > 0 && Size % BlockSize == 0; }

// --- streams ---

void RequireDistinct(const TStream& Source, const TStream& Dest) {
  if (&Source == &Dest) throw EFileError(SameStream);
}

// The bytes from Source's position to its end; none from a position past
// it. A stream can report any value, and a negative one would make the
// difference overflow.
std::int64_t Remaining(TStream& Source) {
  const std::int64_t Size = Source.Size();
  const std::int64_t Position = Source.Position();
  if (Size < 0 || Position < 0) throw EFileError(NegativeExtent);
  return std::max<std::int64_t>(Size - Position, 0);
}

// A stream that moves fewer bytes than asked would leave stale buffer bytes
// in the output while reporting success.
void ReadPiece(TStream& Source, std::uint8_t* Data, std::int32_t Count) {
  if (Count > 0 && Source.Read(Data, Count) != Count) throw EFileError(ShortRead);
}

void WritePiece(TStream& Dest, const std::uint8_t* Data, std::int32_t Count) {
  if (Count > 0 && Dest.Write(Data, Count) != Count) throw EFileError(ShortWrite);
}

// --- files ---

void OpenInput(TFile& In, const std::string& Name) {
  try {
    Platform::Assign(In, Name);
    Platform::ResetFile(In, Platform::TFileAccess::Read);
  } catch (const EInOutError&) {
    throw EFileError(InputNotFound);
  }
}

// Creates the output empty and opens it. Refuses a name that denotes the open
// input: emptying it would destroy the data before it is read.
void OpenOutput(TFile& Out, TFile& In, const std::string& Name) {
  if (Platform::SameFile(In, Name)) throw EFileError(SameFile);
  const Platform::THandle Created = Platform::FileCreate(Name);
  if (Created == Platform::InvalidHandle) throw EFileError(CouldNotOpen);
  try {
    Platform::FileClose(Created);
    Platform::Assign(Out, Name);
    Platform::ResetFile(Out, Platform::TFileAccess::Write);
  } catch (const EInOutError&) {
    throw EFileError(CouldNotOpen);
  }
}

void WriteFilePiece(TFile& Out, const std::uint8_t* Data, std::int32_t Count) {
  std::int32_t Written = 0;
  Platform::BlockWrite(Out, Data, Count, Written);
  if (Written < Count) throw EFileError(WriteFailed);
}

// Reads the next ciphertext piece into Buffer. A pipe's end shows only on a
// read that comes back short, too late for a whole final piece whose pad
// must be stripped; so after a whole piece from one, a byte more is read into
// the spare position 4096. Carry says that byte is there and begins the next
// piece.
std::int32_t ReadCipherPiece(TFile& In, bool Pipe, std::uint8_t* Buffer, bool& Carry) {
  const std::int32_t First = Carry ? 1 : 0;
  if (Carry) Buffer[0] = Buffer[TTwofish::PieceSize];
  std::int32_t Count = 0;
  Platform::BlockRead(In, Buffer + First, TTwofish::PieceSize - First, Count);
  Count += First;
  Carry = false;
  if (Pipe && Count == TTwofish::PieceSize) {
    std::int32_t Extra = 0;
    Platform::BlockRead(In, Buffer + TTwofish::PieceSize, 1, Extra);
    Carry = Extra == 1;
  }
  // A pipe that ends off the block grid, or at once.
  if (!WellFormedLength(Count)) throw EInputError(BadLength);
  return Count;
}

// Closes the input, then the output. Should the first close raise, the
// output's variable still closes it on the way out.
void CloseBoth(TFile& In, TFile& Out) {
  Platform::Close(In);
  Platform::Close(Out);
}

}  // namespace

std::span<std::uint8_t> TTwofish::Buffer() { return FBuffer; }

void TTwofish::RunBuffer(const Core::Selection& With, std::int32_t Count, bool Encrypt) {
  CheckKeys();
  RequireCount(Count);
  FBufferPtr = FBuffer;
  RunBlocks(With, FBufferPtr, static_cast<std::size_t>(Count), Encrypt);
}

void TTwofish::EncryptBuffer(std::int32_t Count) { RunBuffer(Core::Selected(), Count, true); }

void TTwofish::DecryptBuffer(std::int32_t Count) { RunBuffer(Core::Selected(), Count, false); }

void TTwofish::EncryptStream(TStream& Source, TStream& Dest) {
  CheckKeys();
  const Core::Selection kernels = Core::Selected();  // every piece on the kernels it starts with
  RequireDistinct(Source, Dest);
  const std::int64_t Size = Remaining(Source);
  for (std::int64_t Whole = Size / PieceSize; Whole > 0; --Whole) {
    ReadPiece(Source, FBuffer, PieceSize);
    RunBuffer(kernels, PieceSize, true);
    WritePiece(Dest, FBuffer, PieceSize);
  }
  // The final piece, 0 to 4095 bytes, goes out padded in a write of its own.
  const auto Rest = static_cast<std::int32_t>(Size % PieceSize);
  ReadPiece(Source, FBuffer, Rest);
  const std::int32_t Count = Pad(Buffer(), Rest);
  RunBuffer(kernels, Count, true);
  WritePiece(Dest, FBuffer, Count);
}

void TTwofish::DecryptStream(TStream& Source, TStream& Dest) {
  CheckKeys();
  const Core::Selection kernels = Core::Selected();  // every piece on the kernels it starts with
  RequireDistinct(Source, Dest);
  const std::int64_t Size = Remaining(Source);
  if (!WellFormedLength(Size)) throw EInputError(BadLength);
  // The final piece is 1 to 4096 bytes: a whole piece when the size is a
  // multiple of 4096, so that it still carries the pad.
  const auto Final = static_cast<std::int32_t>(Size - PieceSize * ((Size - 1) / PieceSize));
  for (std::int64_t Whole = (Size - Final) / PieceSize; Whole > 0; --Whole) {
    ReadPiece(Source, FBuffer, PieceSize);
    RunBuffer(kernels, PieceSize, false);
    WritePiece(Dest, FBuffer, PieceSize);
  }
  ReadPiece(Source, FBuffer, Final);
  RunBuffer(kernels, Final, false);
  WritePiece(Dest, FBuffer, Unpad(Buffer(), Final));
}

void TTwofish::EncryptFile(const std::string& InFile, const std::string& OutFile) {
  CheckKeys();
  const Core::Selection kernels = Core::Selected();  // every piece on the kernels it starts with
  TFile In;
  TFile Out;
  OpenInput(In, InFile);
  OpenOutput(Out, In, OutFile);
  bool AtEnd = false;
  do {
    std::int32_t Count = 0;
    Platform::BlockRead(In, FBuffer, PieceSize, Count);
    // The read that ends the input carries the pad in the same piece.
    AtEnd = Platform::EofFile(In);
    if (AtEnd) Count = Pad(Buffer(), Count);
    RunBuffer(kernels, Count, true);
    WriteFilePiece(Out, FBuffer, Count);
  } while (!AtEnd);
  CloseBoth(In, Out);
}

void TTwofish::DecryptFile(const std::string& InFile, const std::string& OutFile) {
  CheckKeys();
  const Core::Selection kernels = Core::Selected();  // every piece on the kernels it starts with
  TFile In;
  TFile Out;
  OpenInput(In, InFile);
  // Malformed ciphertext is refused before the output is created, so an
  // existing output file stays as it was. A pipe's length shows only at its
  // end, where its last piece is refused.
  const bool Pipe = !Platform::IsRegularFile(In);
  if (!Pipe && !WellFormedLength(Platform::FileSize(In))) throw EInputError(BadLength);
  OpenOutput(Out, In, OutFile);
  bool AtEnd = false;
  bool Carry = false;
  do {
    std::int32_t Count = ReadCipherPiece(In, Pipe, FBuffer, Carry);
    RunBuffer(kernels, Count, false);
    AtEnd = Platform::EofFile(In);
    if (AtEnd) Count = Unpad(Buffer(), Count);
    // A final piece of nothing but pad leaves nothing to write.
    if (Count > 0) WriteFilePiece(Out, FBuffer, Count);
  } while (!AtEnd);
  CloseBoth(In, Out);
}

}  // namespace Twofish
