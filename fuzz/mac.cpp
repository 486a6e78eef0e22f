// CBCMACBlock and CBCMACString after any run of block operations, IV loads,
// key loads, mode changes (to values outside the four too) and wipes. The
// expected MAC is the chain as the blocks going in and out say it must be,
// kept here from them alone; the failures follow each operation's order of
// checks, with the block zeroed and the text left alone.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzInput.h"
#include "fuzz/Target.h"
#include "fuzz/Kernel.h"
#include "component/Valid.h"
#include "support/ModeModel.h"

namespace Twofish::Fuzz {
namespace {

struct TModel {
  bool KeySet = false, IVSet = false;
  TCipherMode Mode = TCipherMode::ECB;
  TBlock Chain{};

  // The message CheckKeys gives, or "" when it passes.
  std::string KeysMessage() const {
    if (!KeySet) return "Twofish: Key not set";
    if (!IsValid(Mode)) return "Twofish: Cipher mode must be ECB, CBC, CFB or OFB";
    if (Mode != TCipherMode::ECB && !IVSet) return "Twofish: IV not set";
    return "";
  }
  std::string BlockMacMessage() const {
    return Mode != TCipherMode::CBC ? "Twofish: Mode must be CBC for CBCMAC" : KeysMessage();
  }
  std::string TextMacMessage() const {
    const std::string M = KeysMessage();
    return !M.empty() ? M : Mode != TCipherMode::CBC ? "Twofish: Mode must be CBC for CBCMAC" : "";
  }
  void Step(const TBlock& In, const TBlock& Out, bool Encrypt) { Chain = Test::ChainAfter(Mode, Encrypt, In, Out, Chain); }
};

std::string Hex(const TBlock& B) {
  static const char Digits[] = "0123456789ABCDEF";
  std::string Out;
  for (const std::uint8_t V : B) Out += {Digits[V >> 4], Digits[V & 15]};
  return Out;
}

template <class F>
std::string KeyErrorOf(F&& Call) {
  try {
    Call();
  } catch (const EKeyError& E) {
    return E.Message();
  }
  return "";
}

TBlock BlockOf(TFuzzInput& In) {
  TBlock B;
  const std::string S = In.Bytes(16);
  std::memcpy(B.data(), S.data(), 16);
  return B;
}

}  // namespace

void Check(TFuzzInput& In) {
  const TKernel Kernel(In.Byte());
  TTwofish T;
  TModel M;
  for (int Step = 0; Step < 24; ++Step) {
    switch (In.Byte() % 8) {
      case 0:
        M.Mode = static_cast<TCipherMode>(In.Byte() % 6);
        T.SetCipherMode(M.Mode);
        break;
      case 1:
        T.SetKeySize(static_cast<TKeySize>(In.Byte() % 3));
        T.InitialiseString(In.Bytes(1 + In.Byte() % 40));
        M.KeySet = true;
        break;
      case 2: {
        const std::string IV = In.Bytes(In.Byte() % 40);
        T.LoadIVString(IV);
        M.Chain = {};
        for (std::size_t I = 0; I < IV.size(); ++I) M.Chain[I % 16] ^= static_cast<std::uint8_t>(IV[I]);
        M.IVSet = true;
        break;
      }
      case 3:
      case 4: {
        const bool Encrypt = In.Byte() & 1;
        const TBlock Input = BlockOf(In);
        TBlock Out{};
        const std::string Want = M.KeysMessage();
        Require(KeyErrorOf([&] { Encrypt ? T.EncryptBlock(Input, Out) : T.DecryptBlock(Input, Out); }) == Want,
                "block operation checks as CheckKeys does");
        if (Want.empty()) M.Step(Input, Out, Encrypt);
        break;
      }
      case 5: {  // a string message: its blocks carry the chain on like single ones
        T.SetStringMode(TStringMode::smNormal);
        const std::string Plain = In.Bytes(In.Byte() % 70);
        std::string Cipher;
        const std::string Want = M.KeysMessage();
        Require(KeyErrorOf([&] { T.EncryptString(Plain, Cipher); }) == Want, "EncryptString checks as CheckKeys does");
        if (!Want.empty()) break;
        const std::string Padded = Test::Padded(Plain);
        for (std::size_t I = 0; I < Cipher.size(); I += 16) {
          TBlock A, B;
          std::memcpy(A.data(), Padded.data() + I, 16);
          std::memcpy(B.data(), Cipher.data() + I, 16);
          M.Step(A, B, true);
        }
        break;
      }
      case 6:
        T.Burn();
        M.KeySet = M.IVSet = false;
        M.Chain = {};
        break;
      case 7: {
        TBlock Mac;
        Mac.fill(0xEE);
        const std::string Want = M.BlockMacMessage();
        Require(KeyErrorOf([&] { T.CBCMACBlock(Mac); }) == Want, "CBCMACBlock's order of checks");
        Require(Mac == (Want.empty() ? M.Chain : TBlock{}), "CBCMACBlock gives the chain, or zeros");
        std::string Text = "earlier";
        const std::string WantText = M.TextMacMessage();
        Require(KeyErrorOf([&] { T.CBCMACString(Text); }) == WantText, "CBCMACString's order of checks");
        Require(Text == (WantText.empty() ? Hex(M.Chain) : "earlier"), "CBCMACString gives the hex, or nothing");
        break;
      }
    }
  }
}

}  // namespace Twofish::Fuzz
