// selftest: the published known-answer values for all three key sizes, and
// a round trip in every mode, on the library this command was built with and
// the kernels in force; then every kernel the CPU offers, each against the
// library's one-block reference, and every kernel of each mode beyond the
// component, over known answers and against the reference kernels.
#include <array>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "cli/commands/Commands.h"
#include "cli/commands/HexInput.h"

namespace Twofish::Cli {

namespace {

struct TKnownAnswer {
  const char* Name;
  TKeySize Size;
  const char* Key;
  const char* Plain;
  const char* Cipher;
};

// From the cipher's published ECB tables, entries 1 and 3 of each key size.
constexpr TKnownAnswer KnownAnswers[] = {
    {"128-bit key, zero", TKeySize::Small128, "00000000000000000000000000000000",
     "00000000000000000000000000000000", "9F589F5CF6122C32B6BFEC2F2AE8C35A"},
    {"128-bit key, chained", TKeySize::Small128, "9F589F5CF6122C32B6BFEC2F2AE8C35A",
     "D491DB16E7B1C39E86CB086B789F5419", "019F9809DE1711858FAAC3A3BA20FBC3"},
    {"192-bit key, zero", TKeySize::Med192, "000000000000000000000000000000000000000000000000",
     "00000000000000000000000000000000", "EFA71F788965BD4453F860178FC19101"},
    {"192-bit key, chained", TKeySize::Med192, "EFA71F788965BD4453F860178FC191010000000000000000",
     "88B2B2706B105E36B446BB6D731A1E88", "39DA69D6BA4997D585B6DC073CA341B2"},
    {"256-bit key, zero", TKeySize::Large256, "0000000000000000000000000000000000000000000000000000000000000000",
     "00000000000000000000000000000000", "57FF739D4DC92C1BD7FC01700CC8216F"},
    {"256-bit key, chained", TKeySize::Large256,
     "57FF739D4DC92C1BD7FC01700CC8216F00000000000000000000000000000000", "D43BB7556EA32E46F2A282B7D45B4E0D",
     "90AFE91BB288544F2C32DC239B2635E6"},
};

TBlock BlockOf(const char* Hex) {
  TBlock Block{};
  ParseHex(Hex, Block);
  return Block;
}

bool CheckKnownAnswer(const TKnownAnswer& Case) {
  TTwofish Cipher;
  Cipher.SetKeySize(Case.Size);
  const auto Key = *ParseHex(Case.Key);
  Cipher.InitialiseByte(Key, static_cast<std::int32_t>(Key.size()));
  TBlock Out{};
  Cipher.EncryptBlock(BlockOf(Case.Plain), Out);
  if (Out != BlockOf(Case.Cipher)) return false;
  Cipher.DecryptBlock(Out, Out);
  return Out == BlockOf(Case.Plain);
}

std::string Message() {
  std::string Data(5000, '\0');
  for (std::size_t i = 0; i < Data.size(); ++i) Data[i] = static_cast<char>(i * 7 + 3);
  return Data;
}

std::string Through(TTwofish& Cipher, bool Encrypt, const std::string& Data) {
  TMemoryStream Source;
  TMemoryStream Dest;
  Source.Write(Data.data(), static_cast<std::int32_t>(Data.size()));
  Source.SetPosition(0);
  if (Encrypt)
    Cipher.EncryptStream(Source, Dest);
  else
    Cipher.DecryptStream(Source, Dest);
  return {reinterpret_cast<const char*>(Dest.Memory()), static_cast<std::size_t>(Dest.Size())};
}

// Stream encryption from the IV, the same through EncryptString, and back.
bool CheckRoundTrip(TCipherMode Mode) {
  const std::array<std::uint8_t, 16> IV{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  TTwofish Cipher;
  Cipher.SetKeySize(TKeySize::Large256);
  Cipher.SetCipherMode(Mode);
  Cipher.SetStringMode(TStringMode::smNormal);
  Cipher.InitialiseString("selftest: a key of thirty-two by");
  const std::string Plain = Message();
  Cipher.LoadIVByte(IV, 16);
  const std::string Sealed = Through(Cipher, true, Plain);
  if (Sealed.size() != 5008 || Sealed.compare(0, 5000, Plain) == 0) return false;
  std::string AsString;
  Cipher.LoadIVByte(IV, 16);
  Cipher.EncryptString(Plain, AsString);
  if (AsString != Sealed) return false;
  Cipher.LoadIVByte(IV, 16);
  return Through(Cipher, false, Sealed) == Plain;
}

bool Report(const std::string& Name, const std::function<bool()>& Check) {
  bool Passed = false;
  std::string Why;
  try {
    Passed = Check();
  } catch (const std::exception& E) {
    Why = std::string(" (") + E.what() + ")";
  }
  std::printf("%s  %s%s\n", Passed ? "ok  " : "FAIL", Name.c_str(), Why.c_str());
  return Passed;
}

}  // namespace

int RunSelfTest() {
  int Failed = 0;
  int Total = 0;
  for (const auto& Case : KnownAnswers) {
    ++Total;
    if (!Report(std::string("known answer, ") + Case.Name, [&] { return CheckKnownAnswer(Case); })) ++Failed;
  }
  const std::pair<const char*, TCipherMode> Modes[] = {
      {"ECB", TCipherMode::ECB}, {"CBC", TCipherMode::CBC}, {"CFB", TCipherMode::CFB}, {"OFB", TCipherMode::OFB}};
  for (const auto& Entry : Modes) {
    ++Total;
    if (!Report(std::string("round trip, ") + Entry.first, [&] { return CheckRoundTrip(Entry.second); })) ++Failed;
  }
  // Every kernel the CPU offers, not only the ones in force.
  for (const TKernelInfo& Kernel : OfferedKernels()) {
    ++Total;
    const std::string Name = std::string("kernel, ") + std::string(WorkName(Kernel.Work)) + " " + std::string(Kernel.Name);
    if (!Report(Name, [&] { return CheckKernel(Kernel); })) ++Failed;
  }
  // And every kernel each mode beyond the component can run on.
  for (const TModeKernelInfo& Kernel : OfferedModeKernels()) {
    ++Total;
    const std::string Name = "mode kernel, " + std::string(Kernel.Mode) + " " + std::string(Kernel.Part) + " " +
                             std::string(Kernel.Kernel);
    if (!Report(Name, [&] { return CheckModeKernel(Kernel); })) ++Failed;
  }
  if (Failed == 0)
    std::printf("selftest: all %d checks passed\n", Total);
  else
    std::printf("selftest: %d of %d checks failed\n", Failed, Total);
  return Failed == 0 ? 0 : 1;
}

}  // namespace Twofish::Cli
