// Calls the component directly, so the command's output can be compared with
// what the library itself writes:
//   reference file|text MODE BITS KEYHEX IVHEX INPUT OUTPUT
// "file" runs EncryptFile; "text" runs EncryptString in smEncode on the whole
// input and writes the text. IVHEX "-" loads no IV.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <twofish/Twofish.h>

namespace {

using namespace Twofish;

std::vector<std::uint8_t> Hex(const std::string& Text) {
  std::vector<std::uint8_t> Bytes;
  for (std::size_t i = 0; i + 1 < Text.size(); i += 2)
    Bytes.push_back(static_cast<std::uint8_t>(std::stoi(Text.substr(i, 2), nullptr, 16)));
  return Bytes;
}

TCipherMode ModeOf(const std::string& Name) {
  if (Name == "cbc") return TCipherMode::CBC;
  if (Name == "cfb") return TCipherMode::CFB;
  if (Name == "ofb") return TCipherMode::OFB;
  return TCipherMode::ECB;
}

TKeySize SizeOf(const std::string& Bits) {
  if (Bits == "192") return TKeySize::Med192;
  if (Bits == "256") return TKeySize::Large256;
  return TKeySize::Small128;
}

void EncryptText(TTwofish& Cipher, const std::string& In, const std::string& Out) {
  std::ifstream Source(In, std::ios::binary);
  const std::string Plain{std::istreambuf_iterator<char>(Source), {}};
  std::string Text;
  Cipher.SetStringMode(TStringMode::smEncode);
  Cipher.EncryptString(Plain, Text);
  std::ofstream(Out, std::ios::binary) << Text;
}

}  // namespace

int main(int Argc, char** Argv) {
  if (Argc != 8) {
    std::fprintf(stderr, "usage: reference file|text MODE BITS KEYHEX IVHEX INPUT OUTPUT\n");
    return 2;
  }
  const std::vector<std::string> Args(Argv + 1, Argv + Argc);
  try {
    TTwofish Cipher;
    Cipher.SetCipherMode(ModeOf(Args[1]));
    Cipher.SetKeySize(SizeOf(Args[2]));
    const auto Key = Hex(Args[3]);
    Cipher.InitialiseByte(Key, static_cast<std::int32_t>(Key.size()));
    if (Args[4] != "-") {
      const auto IV = Hex(Args[4]);
      Cipher.LoadIVByte(IV, static_cast<std::int32_t>(IV.size()));
    }
    if (Args[0] == "file")
      Cipher.EncryptFile(Args[5], Args[6]);
    else
      EncryptText(Cipher, Args[5], Args[6]);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "reference: %s\n", E.what());
    return 1;
  }
  return 0;
}
