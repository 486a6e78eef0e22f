// DecryptStream from a memory stream holding any bytes, standing at a small
// offset from its start, key, IV and mode from the input. Output must be the
// block-by-block decryption less the pad the last byte names; a length off
// the block grid must be refused before anything is written, and a pad count
// beyond the final piece after the whole pieces before it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/ModeModel.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/Target.h"
#include "fuzz/Kernel.h"
#include "support/FieldAccess.h"

namespace Twofish::Fuzz {
namespace {

constexpr std::size_t Piece = TTwofish::PieceSize;

std::string ContentOf(TMemoryStream& S) {
  return std::string(reinterpret_cast<const char*>(S.Memory()), static_cast<std::size_t>(S.Size()));
}

}  // namespace

void Check(TFuzzInput& In) {
  const TSettings S = ReadSettings(In);
  const TKernel Kernel(S.Kernel);
  const std::string Stored = In.Rest();
  const std::size_t Offset = S.Extra < Stored.size() ? S.Extra : Stored.size();
  const std::string Cipher = Stored.substr(Offset);

  TTwofish T;
  TTwofish Model;
  Configure(T, S);
  Configure(Model, S);
  TMemoryStream Source;
  TMemoryStream Dest;
  Source.Write(Stored.data(), static_cast<std::int32_t>(Stored.size()));
  Source.SetPosition(static_cast<std::int64_t>(Offset));

  const std::size_t Size = Cipher.size();
  const bool WholeBlocks = Size > 0 && Size % 16 == 0;
  const std::size_t Final = WholeBlocks ? Size - Piece * ((Size - 1) / Piece) : 0;
  const std::string Plain = WholeBlocks ? Test::ByBlocks(Model, Cipher, false) : std::string();
  const std::size_t Pad = WholeBlocks ? static_cast<std::uint8_t>(Plain.back()) : 0;

  try {
    T.DecryptStream(Source, Dest);
  } catch (const EInputError& E) {
    RequireOwnMessage(E);
    Require(!WholeBlocks || Pad > Final, "well-formed ciphertext refused");
    // Pieces before the final one are out already when the pad is found bad.
    Require(ContentOf(Dest) == Plain.substr(0, Size - Final), "what was written before the refusal");
    return;
  }
  Require(WholeBlocks && Pad <= Final, "malformed ciphertext accepted");
  Require(ContentOf(Dest) == Plain.substr(0, Size - Pad), "plaintext matches the block-by-block decryption");
  Require(Source.Position() == Source.Size(), "source read to its end");
  Require(TTwofishInspector(T).Chain() == TTwofishInspector(Model).Chain(), "chain matches the model's");
}

}  // namespace Twofish::Fuzz
