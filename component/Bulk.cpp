// Bulk work: the mode run over the component's own buffer, and streams and
// files carried through that buffer in pieces of 4096 bytes. Memory use is
// fixed, whatever the size of the data: the buffer, and for files a window of
// sixteen pieces on the stack.
#include <algorithm>
#include <array>
#include <exception>

#include "component/Twofish.h"
#include "platform/FileRoutines.h"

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

// The bytes from Source's position to its end.
std::int64_t Remaining(TStream& Source) {
  return std::max<std::int64_t>(Source.Size() - Source.Position(), 0);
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

// Reads the next ciphertext piece from a pipe into Buffer. A pipe's end shows
// only on a read that comes back short, too late for a whole final piece
// whose pad must be stripped; so after a whole piece a byte more is read into
// the spare position 4096. Carry says that byte is there and begins the next
// piece.
std::int32_t ReadPipePiece(TFile& In, std::uint8_t* Buffer, bool& Carry) {
  const std::int32_t First = Carry ? 1 : 0;
  if (Carry) Buffer[0] = Buffer[TTwofish::PieceSize];
  std::int32_t Count = 0;
  Platform::BlockRead(In, Buffer + First, TTwofish::PieceSize - First, Count);
  Count += First;
  Carry = false;
  if (Count == TTwofish::PieceSize) {
    std::int32_t Extra = 0;
    Platform::BlockRead(In, Buffer + TTwofish::PieceSize, 1, Extra);
    Carry = Extra == 1;
  }
  return Count;
}

// Closes the input, then the output. Should the first close raise, the
// output's variable still closes it on the way out.
void CloseBoth(TFile& In, TFile& Out) {
  Platform::Close(In);
  Platform::Close(Out);
}

// --- files in windows ---

// A system call on a file costs about as much as the copy it makes, so a
// regular file is read sixteen pieces at a time, and written that way when
// the output is a regular file too; a pipe or device sees each piece alone.
// Every piece still passes through FBuffer, and the component is left as a
// run piece by piece would leave it, also where a transfer fails part way:
// FBuffer and the registers go back to the piece whose write fell short, and
// a read that fails after some pieces lets those go out first.
constexpr std::int32_t WindowPieces = 16;
constexpr std::int32_t WindowSize = WindowPieces * TTwofish::PieceSize;

// The component's state that a piece leaves behind.
struct TRegisters {
  std::uint8_t* Buffer;
  TBlock& Chain;
  TBlock& Hold;
  TBlock& Block;
};

class TWindowPump {
 public:
  TWindowPump(TFile& In, TFile& Out, const TRegisters& Registers)
      : FIn(In), FOut(Out), FRegs(Registers), FBatch(Platform::IsRegularFile(Out)), FSize(Platform::FileSize(In)) {}

  // Carries the whole input. Step(N, Final) transforms the N bytes at the
  // start of FBuffer as one piece, the final one if Final, and returns how
  // many of them go out.
  template <class TStep>
  void Run(const TStep& Step) {
    while (!Window(Step)) {
    }
  }

 private:
  // What a piece left: where its output ends in the window, and the registers.
  struct TMark {
    std::int32_t End;
    TBlock Chain, Hold, Block;
  };

  template <class TStep>
  bool Window(const TStep& Step);
  std::int32_t Ask() const;
  void Flush();
  void Rewind(std::int32_t Reached);

  TFile& FIn;
  TFile& FOut;
  TRegisters FRegs;
  bool FBatch;
  std::int64_t FSize;     // the input's size as last seen
  std::int64_t FRead = 0;  // bytes read so far
  std::int32_t FPieces = 0;  // pieces of the window done
  std::int32_t FSent = 0;    // of those, the ones written
  std::array<std::uint8_t, TTwofish::BufferSize - TTwofish::PieceSize> FTail{};
  std::array<TMark, WindowPieces> FMarks{};
  std::array<std::uint8_t, WindowSize + BlockSize> FData;  // room for a final piece's pad
};

// One window: read, its pieces through FBuffer and back in place, written.
// Returns whether the input has ended.
template <class TStep>
bool TWindowPump::Window(const TStep& Step) {
  std::int32_t Got = 0;
  std::exception_ptr Failed;
  try {
    Platform::BlockRead(FIn, FData.data(), Ask(), Got);
  } catch (const EInOutError&) {
    Failed = std::current_exception();
  }
  FRead += Got;
  const bool AtEnd = !Failed && Platform::EofFile(FIn);
  if (!AtEnd && FRead >= FSize) FSize = Platform::FileSize(FIn);  // it grew
  // After a failed read only the pieces read whole count. A read that meets
  // the end with nothing still makes a final piece, of no data.
  const std::int32_t Pieces = Failed ? Got / TTwofish::PieceSize
                              : Got == 0 ? (AtEnd ? 1 : 0)
                                         : (Got + TTwofish::PieceSize - 1) / TTwofish::PieceSize;
  std::copy_n(FRegs.Buffer + TTwofish::PieceSize, FTail.size(), FTail.begin());
  FPieces = FSent = 0;
  while (FPieces < Pieces) {
    const std::int32_t From = FPieces * TTwofish::PieceSize;
    const std::int32_t N = std::min(TTwofish::PieceSize, Got - From);
    std::copy_n(FData.data() + From, N, FRegs.Buffer);
    std::int32_t Out = 0;
    try {
      Out = Step(N, AtEnd && FPieces == Pieces - 1);
    } catch (...) {
      Flush();  // the pieces before had gone out by now
      throw;
    }
    std::copy_n(FRegs.Buffer, Out, FData.data() + From);
    FMarks[static_cast<std::size_t>(FPieces++)] = {From + Out, FRegs.Chain, FRegs.Hold, FRegs.Block};
    if (!FBatch) Flush();
  }
  Flush();
  if (Failed) {
    // The failed read had filled FBuffer with what it got of its piece.
    std::copy(FData.data() + Pieces * TTwofish::PieceSize, FData.data() + Got, FRegs.Buffer);
    std::rethrow_exception(Failed);
  }
  return AtEnd;
}

// The next read: whole pieces up to the end the size foretells, so that each
// piece but the last ends short of it, as the end test after every piece
// would find; a single piece once that end is reached. A file that claims no
// size (as some system files do) is thus read piece by piece.
std::int32_t TWindowPump::Ask() const {
  const std::int64_t Left = FSize - FRead;
  if (Left <= TTwofish::PieceSize) return TTwofish::PieceSize;
  return static_cast<std::int32_t>(std::min<std::int64_t>(WindowSize, (Left + TTwofish::PieceSize - 1) /
                                                                           TTwofish::PieceSize * TTwofish::PieceSize));
}

// Writes the pieces done and not yet written, in one request.
void TWindowPump::Flush() {
  if (FSent == FPieces) return;
  const std::int32_t Begin = FSent == 0 ? 0 : FMarks[static_cast<std::size_t>(FSent - 1)].End;
  const std::int32_t Count = FMarks[static_cast<std::size_t>(FPieces - 1)].End - Begin;
  std::int32_t Written = 0;
  if (Count > 0) {
    try {
      Platform::BlockWrite(FOut, FData.data() + Begin, Count, Written);
    } catch (const EInOutError&) {
      Rewind(Begin + Written);
      throw;
    }
    if (Written < Count) {
      Rewind(Begin + Written);
      throw EFileError(WriteFailed);
    }
  }
  FSent = FPieces;
}

// Puts the component back to where the piece holding output byte Reached
// left it: a run piece by piece stops at that piece's write. Every piece but
// the last of a window is whole, and its output is what FBuffer then held.
void TWindowPump::Rewind(std::int32_t Reached) {
  std::size_t J = static_cast<std::size_t>(FSent);
  while (FMarks[J].End <= Reached) ++J;
  FRegs.Chain = FMarks[J].Chain;
  FRegs.Hold = FMarks[J].Hold;
  FRegs.Block = FMarks[J].Block;
  if (J + 1 == static_cast<std::size_t>(FPieces)) return;
  std::copy_n(FData.data() + J * TTwofish::PieceSize, TTwofish::PieceSize, FRegs.Buffer);
  std::copy(FTail.begin(), FTail.end(), FRegs.Buffer + TTwofish::PieceSize);
}

}  // namespace

std::span<std::uint8_t> TTwofish::Buffer() { return FBuffer; }

void TTwofish::EncryptBuffer(std::int32_t Count) {
  CheckKeys();
  RequireCount(Count);
  FBufferPtr = FBuffer;
  RunBlocks(FBufferPtr, static_cast<std::size_t>(Count), true);
}

void TTwofish::DecryptBuffer(std::int32_t Count) {
  CheckKeys();
  RequireCount(Count);
  FBufferPtr = FBuffer;
  RunBlocks(FBufferPtr, static_cast<std::size_t>(Count), false);
}

void TTwofish::EncryptStream(TStream& Source, TStream& Dest) {
  CheckKeys();
  RequireDistinct(Source, Dest);
  const std::int64_t Size = Remaining(Source);
  for (std::int64_t Whole = Size / PieceSize; Whole > 0; --Whole) {
    ReadPiece(Source, FBuffer, PieceSize);
    EncryptBuffer(PieceSize);
    WritePiece(Dest, FBuffer, PieceSize);
  }
  // The final piece, 0 to 4095 bytes, goes out padded in a write of its own.
  const auto Rest = static_cast<std::int32_t>(Size % PieceSize);
  ReadPiece(Source, FBuffer, Rest);
  const std::int32_t Count = Pad(Buffer(), Rest);
  EncryptBuffer(Count);
  WritePiece(Dest, FBuffer, Count);
}

void TTwofish::DecryptStream(TStream& Source, TStream& Dest) {
  CheckKeys();
  RequireDistinct(Source, Dest);
  const std::int64_t Size = Remaining(Source);
  if (!WellFormedLength(Size)) throw EInputError(BadLength);
  // The final piece is 1 to 4096 bytes: a whole piece when the size is a
  // multiple of 4096, so that it still carries the pad.
  const auto Final = static_cast<std::int32_t>(Size - PieceSize * ((Size - 1) / PieceSize));
  for (std::int64_t Whole = (Size - Final) / PieceSize; Whole > 0; --Whole) {
    ReadPiece(Source, FBuffer, PieceSize);
    DecryptBuffer(PieceSize);
    WritePiece(Dest, FBuffer, PieceSize);
  }
  ReadPiece(Source, FBuffer, Final);
  DecryptBuffer(Final);
  WritePiece(Dest, FBuffer, Unpad(Buffer(), Final));
}

void TTwofish::EncryptFile(const std::string& InFile, const std::string& OutFile) {
  CheckKeys();
  TFile In;
  TFile Out;
  OpenInput(In, InFile);
  OpenOutput(Out, In, OutFile);
  // The piece that ends the input carries the pad.
  const auto Step = [this](std::int32_t N, bool Final) {
    if (Final) N = Pad(Buffer(), N);
    EncryptBuffer(N);
    return N;
  };
  if (Platform::IsRegularFile(In)) {
    TWindowPump(In, Out, {FBuffer, FChain, FHold, FBlock}).Run(Step);
  } else {
    // A pipe shows its end only on a read that comes back short.
    bool AtEnd = false;
    do {
      std::int32_t Count = 0;
      Platform::BlockRead(In, FBuffer, PieceSize, Count);
      AtEnd = Platform::EofFile(In);
      WriteFilePiece(Out, FBuffer, Step(Count, AtEnd));
    } while (!AtEnd);
  }
  CloseBoth(In, Out);
}

void TTwofish::DecryptFile(const std::string& InFile, const std::string& OutFile) {
  CheckKeys();
  TFile In;
  TFile Out;
  OpenInput(In, InFile);
  // Malformed ciphertext is refused before the output is created, so an
  // existing output file stays as it was. A pipe's length shows only at its
  // end, where its last piece is refused.
  const bool Pipe = !Platform::IsRegularFile(In);
  if (!Pipe && !WellFormedLength(Platform::FileSize(In))) throw EInputError(BadLength);
  OpenOutput(Out, In, OutFile);
  // A piece off the block grid is refused (a pipe that ends so, or at once).
  // The final piece has its pad stripped; one of nothing but pad leaves
  // nothing to write.
  const auto Step = [this](std::int32_t N, bool Final) {
    if (!WellFormedLength(N)) throw EInputError(BadLength);
    DecryptBuffer(N);
    return Final ? Unpad(Buffer(), N) : N;
  };
  if (!Pipe) {
    TWindowPump(In, Out, {FBuffer, FChain, FHold, FBlock}).Run(Step);
  } else {
    bool AtEnd = false;
    bool Carry = false;
    do {
      const std::int32_t Count = ReadPipePiece(In, FBuffer, Carry);
      AtEnd = Platform::EofFile(In);
      const std::int32_t Left = Step(Count, AtEnd);
      if (Left > 0) WriteFilePiece(Out, FBuffer, Left);
    } while (!AtEnd);
  }
  CloseBoth(In, Out);
}

}  // namespace Twofish
