// DecryptString on any ciphertext, in both string modes and all four cipher
// modes, key, IV and mode taken from the input. A well-formed length must
// give the block-by-block decryption stripped by the last byte's rule; any
// other length must be refused with the output and the chain left alone.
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

std::size_t StripCount(std::uint8_t Last) { return Last >= 1 && Last <= 16 ? Last : 1; }

}  // namespace

void Check(TFuzzInput& In) {
  const TSettings S = ReadSettings(In);
  const TKernel Kernel(S.Kernel);
  const bool SameVariable = S.Extra & 1;
  const std::string Input = In.Rest();

  TTwofish T;
  TTwofish Model;
  Configure(T, S);
  Configure(Model, S);
  const TBlock ChainBefore = TTwofishInspector(T).Chain();

  const std::string Cipher = S.StringMode == TStringMode::smEncode ? TTwofish::DecodeString(Input) : Input;
  const bool WellFormed = Cipher.size() >= 16 && Cipher.size() % 16 == 0;

  std::string Output = SameVariable ? Input : std::string("untouched");
  const std::string Before = Output;
  try {
    T.DecryptString(SameVariable ? Output : Input, Output);
  } catch (const EInputError& E) {
    RequireOwnMessage(E);
    Require(!WellFormed, "well-formed ciphertext refused");
    Require(Output == Before, "refusal leaves the output");
    Require(TTwofishInspector(T).Chain() == ChainBefore, "refusal leaves the chain");
    return;
  }
  Require(WellFormed, "malformed ciphertext accepted");
  std::string Expected = Test::ByBlocks(Model, Cipher, false);
  Expected.resize(Expected.size() - StripCount(static_cast<std::uint8_t>(Expected.back())));
  Require(Output == Expected, "plaintext matches the block-by-block decryption");
  Require(TTwofishInspector(T).Chain() == TTwofishInspector(Model).Chain(), "chain matches the model's");
}

}  // namespace Twofish::Fuzz
