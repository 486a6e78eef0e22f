// decrypt(encrypt(x)) == x for every mode and key size, over each carrier:
// the bulk buffer, memory streams, strings in both string modes and, when
// the input asks, files. Every carrier must also give the same ciphertext
// bytes as the single-block model over the padded plaintext, and leave the
// sender's and the receiver's chains equal.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/ModeModel.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/Scratch.h"
#include "fuzz/Target.h"
#include "fuzz/Kernel.h"
#include "support/FieldAccess.h"

namespace Twofish::Fuzz {
namespace {

constexpr std::size_t MaxBuffer = TTwofish::PieceSize + 16;

// A sender and a receiver keyed alike.
struct TPair {
  explicit TPair(const TSettings& S) {
    Configure(Sender, S);
    Configure(Receiver, S);
  }
  // After one message each way, both stand at the same point of the chain.
  void RequireChainsAgree() {
    Require(TTwofishInspector(Sender).Chain() == TTwofishInspector(Receiver).Chain(), "chains agree");
  }
  TTwofish Sender;
  TTwofish Receiver;
};

// The first Count bytes of a component's bulk buffer.
std::string BufferText(TTwofish& T, std::size_t Count) {
  return std::string(reinterpret_cast<const char*>(T.Buffer().data()), Count);
}

void CheckBuffer(const TSettings& S, const std::string& Plain, const std::string& Expected) {
  const std::size_t Count = std::min(Plain.size(), MaxBuffer) / 16 * 16;
  if (Count == 0) return;
  TPair P(S);
  const auto N = static_cast<std::int32_t>(Count);
  std::memcpy(P.Sender.Buffer().data(), Plain.data(), Count);
  P.Sender.EncryptBuffer(N);
  const std::string Cipher = BufferText(P.Sender, Count);
  Require(Cipher == Expected.substr(0, Count), "buffer ciphertext");
  std::memcpy(P.Receiver.Buffer().data(), Cipher.data(), Count);
  P.Receiver.DecryptBuffer(N);
  Require(BufferText(P.Receiver, Count) == Plain.substr(0, Count), "buffer round trip");
  P.RequireChainsAgree();
}

std::string ContentOf(TMemoryStream& S) {
  return std::string(reinterpret_cast<const char*>(S.Memory()), static_cast<std::size_t>(S.Size()));
}

void CheckStream(const TSettings& S, const std::string& Plain, const std::string& Expected) {
  TPair P(S);
  TMemoryStream Source;
  TMemoryStream Cipher;
  TMemoryStream Back;
  Source.Write(Plain.data(), static_cast<std::int32_t>(Plain.size()));
  Source.SetPosition(0);
  P.Sender.EncryptStream(Source, Cipher);
  Require(ContentOf(Cipher) == Expected, "stream ciphertext");
  Cipher.SetPosition(0);
  P.Receiver.DecryptStream(Cipher, Back);
  Require(ContentOf(Back) == Plain, "stream round trip");
  P.RequireChainsAgree();
}

void CheckString(TSettings S, TStringMode Mode, const std::string& Plain, const std::string& Expected) {
  S.StringMode = Mode;
  TPair P(S);
  std::string Cipher;
  std::string Back;
  P.Sender.EncryptString(Plain, Cipher);
  const std::string Wanted = Mode == TStringMode::smEncode ? TTwofish::EncodeString(Expected) : Expected;
  Require(Cipher == Wanted, "string ciphertext");
  P.Receiver.DecryptString(Cipher, Back);
  Require(Back == Plain, "string round trip");
  P.RequireChainsAgree();
}

void CheckFile(const TSettings& S, const std::string& Plain, const std::string& Expected) {
  const std::string In = Scratch() / "plain";
  const std::string Cipher = Scratch() / "cipher";
  const std::string Back = Scratch() / "back";
  WriteWhole(In, Plain);
  TPair P(S);
  P.Sender.EncryptFile(In, Cipher);
  Require(ReadWhole(Cipher) == Expected, "file ciphertext");
  P.Receiver.DecryptFile(Cipher, Back);
  Require(ReadWhole(Back) == Plain, "file round trip");
  P.RequireChainsAgree();
}

}  // namespace

void Check(TFuzzInput& In) {
  const TSettings S = ReadSettings(In);
  const TKernel Kernel(S.Kernel);
  const std::string Plain = In.Rest();
  TTwofish Model;
  Configure(Model, S);
  const std::string Expected = Test::ByBlocks(Model, Test::Padded(Plain), true);

  CheckBuffer(S, Plain, Expected);
  CheckStream(S, Plain, Expected);
  CheckString(S, TStringMode::smNormal, Plain, Expected);
  CheckString(S, TStringMode::smEncode, Plain, Expected);
  if (S.Extra & 1) CheckFile(S, Plain, Expected);
}

}  // namespace Twofish::Fuzz
