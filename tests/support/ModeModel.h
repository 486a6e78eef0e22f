// The one model of the modes that the tests and the fuzz targets hold the
// library to: each mode as its formula over the block cipher, one block at a
// time, and whole runs through a component's single-block operations.
#pragma once

#include <cstddef>
#include <cstdint>

#include <twofish/Twofish.h>

namespace Twofish::Test {

inline TBlock Xor(const TBlock& A, const TBlock& B) {
  TBlock R;
  for (std::size_t I = 0; I < R.size(); ++I) R[I] = A[I] ^ B[I];
  return R;
}

// The chain after a block went from In to Out: CBC and CFB carry the
// ciphertext, OFB the keystream, ECB nothing.
inline TBlock ChainAfter(TCipherMode Mode, bool Encrypt, const TBlock& In, const TBlock& Out, const TBlock& Chain) {
  switch (Mode) {
    case TCipherMode::CBC:
    case TCipherMode::CFB: return Encrypt ? Out : In;
    case TCipherMode::OFB: return Xor(In, Out);
    default: return Chain;
  }
}

// One block of Mode from chain value Chain, which moves on: E and D are the
// block cipher's two directions.
template <class EFn, class DFn>
TBlock ModeStep(TCipherMode Mode, bool Encrypt, const EFn& E, const DFn& D, TBlock& Chain, const TBlock& In) {
  TBlock Out{};
  switch (Mode) {
    case TCipherMode::ECB: Out = Encrypt ? E(In) : D(In); break;
    case TCipherMode::CBC: Out = Encrypt ? E(Xor(In, Chain)) : Xor(D(In), Chain); break;
    case TCipherMode::CFB: Out = Xor(In, E(Chain)); break;
    case TCipherMode::OFB: Out = Xor(In, E(Chain)); break;
    default: return Out;
  }
  Chain = ChainAfter(Mode, Encrypt, In, Out, Chain);
  return Out;
}

// Data with the component's pad: p = 16 - size % 16 bytes, each of value p.
// Text is a byte string or a byte vector.
template <class Text>
Text Padded(Text Data) {
  const std::size_t P = 16 - Data.size() % 16;
  Data.insert(Data.end(), P, static_cast<typename Text::value_type>(P));
  return Data;
}

// Data's whole blocks through Model's single-block operation, in the mode
// Model is set to; a partial block at the end is left out. Text is a byte
// string or a byte vector.
template <class Text>
Text ByBlocks(TTwofish& Model, const Text& Data, bool Encrypt) {
  Text Out;
  for (std::size_t I = 0; I + 16 <= Data.size(); I += 16) {
    TBlock In;
    TBlock Result;
    for (std::size_t J = 0; J < 16; ++J) In[J] = static_cast<std::uint8_t>(Data[I + J]);
    Encrypt ? Model.EncryptBlock(In, Result) : Model.DecryptBlock(In, Result);
    for (const std::uint8_t B : Result) Out.push_back(static_cast<typename Text::value_type>(B));
  }
  return Out;
}

}  // namespace Twofish::Test
