// The C++ side of the Python module's byte-for-byte tests: reads one case a
// line from standard input and prints what the library gives for it, one
// line each, through the C++ face alone.
//
//   CARRIER OP MODE KEYBITS KEYHEX IVHEX DATAHEX
//
// CARRIER is block, buffer, stream, file, string-normal, string-encode or
// mac; OP encrypt or decrypt (mac: the CBC-MAC after encrypting the data in
// the buffer); MODE ECB, CBC, CFB or OFB; IVHEX or DATAHEX "-" for none. The
// answer is the result in hex (string-encode: the text itself), or
// "error CLASS" for a refusal.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <twofish/Twofish.h>

namespace {

using namespace Twofish;
using Bytes = std::vector<std::uint8_t>;

Bytes FromHex(const std::string& Hex) {
  Bytes Out;
  if (Hex == "-") return Out;
  for (std::size_t I = 0; I + 1 < Hex.size(); I += 2)
    Out.push_back(static_cast<std::uint8_t>(std::stoul(Hex.substr(I, 2), nullptr, 16)));
  return Out;
}

std::string ToHex(const std::uint8_t* Data, std::size_t Size) {
  static const char Digits[] = "0123456789abcdef";
  std::string Out;
  for (std::size_t I = 0; I < Size; ++I) {
    Out += Digits[Data[I] >> 4];
    Out += Digits[Data[I] & 15];
  }
  return Out;
}

std::string ToHex(const std::string& S) { return ToHex(reinterpret_cast<const std::uint8_t*>(S.data()), S.size()); }

TCipherMode ModeOf(const std::string& Name) {
  if (Name == "CBC") return TCipherMode::CBC;
  if (Name == "CFB") return TCipherMode::CFB;
  if (Name == "OFB") return TCipherMode::OFB;
  return TCipherMode::ECB;
}

TKeySize SizeOf(int Bits) {
  return Bits == 192 ? TKeySize::Med192 : Bits == 256 ? TKeySize::Large256 : TKeySize::Small128;
}

std::string WholeFile(const std::filesystem::path& Path) {
  TFileStream In(Path.string(), TFileMode::fmOpenRead);
  std::string Out(static_cast<std::size_t>(In.Size()), '\0');
  In.Read(Out.data(), static_cast<std::int32_t>(Out.size()));
  return Out;
}

std::string Run(TTwofish& Tf, const std::string& Carrier, bool Encrypt, const Bytes& Data) {
  if (Carrier == "block") {
    std::string Out;
    for (std::size_t I = 0; I + 16 <= Data.size(); I += 16) {
      TBlock In, Res;
      std::memcpy(In.data(), Data.data() + I, 16);
      Encrypt ? Tf.EncryptBlock(In, Res) : Tf.DecryptBlock(In, Res);
      Out += ToHex(Res.data(), Res.size());
    }
    return Out;
  }
  if (Carrier == "buffer" || Carrier == "mac") {
    std::string Out;
    for (std::size_t I = 0; I < Data.size(); I += TTwofish::PieceSize) {
      const std::size_t N = std::min<std::size_t>(Data.size() - I, TTwofish::PieceSize);
      std::memcpy(Tf.Buffer().data(), Data.data() + I, N);
      Encrypt ? Tf.EncryptBuffer(static_cast<std::int32_t>(N)) : Tf.DecryptBuffer(static_cast<std::int32_t>(N));
      Out += ToHex(Tf.Buffer().data(), N);
    }
    if (Carrier == "mac") {
      std::string Mac;
      Tf.CBCMACString(Mac);
      return Mac;
    }
    return Out;
  }
  if (Carrier == "stream") {
    TMemoryStream In, Out;
    In.Write(Data.data(), static_cast<std::int32_t>(Data.size()));
    In.SetPosition(0);
    Encrypt ? Tf.EncryptStream(In, Out) : Tf.DecryptStream(In, Out);
    return ToHex(Out.Memory(), static_cast<std::size_t>(Out.Size()));
  }
  if (Carrier == "file") {
    const auto Dir = std::filesystem::temp_directory_path();
    const std::string Tag = std::to_string(::getpid());
    const auto InPath = Dir / ("twofish-reference-in-" + Tag);
    const auto OutPath = Dir / ("twofish-reference-out-" + Tag);
    {
      TFileStream In(InPath.string(), TFileMode::fmCreate);
      In.Write(Data.data(), static_cast<std::int32_t>(Data.size()));
    }
    std::string Out;
    try {
      Encrypt ? Tf.EncryptFile(InPath.string(), OutPath.string()) : Tf.DecryptFile(InPath.string(), OutPath.string());
      Out = ToHex(WholeFile(OutPath));
    } catch (...) {
      std::filesystem::remove(InPath);
      std::filesystem::remove(OutPath);
      throw;
    }
    std::filesystem::remove(InPath);
    std::filesystem::remove(OutPath);
    return Out;
  }
  const bool Text = Carrier == "string-encode";
  Tf.SetStringMode(Text ? TStringMode::smEncode : TStringMode::smNormal);
  std::string In(Data.begin(), Data.end());
  std::string Out;
  if (Encrypt) {
    Tf.EncryptString(In, Out);
    return Text ? Out : ToHex(Out);
  }
  // Text to decrypt arrives in hex like the rest.
  Tf.DecryptString(In, Out);
  return ToHex(Out);
}

std::string Case(const std::string& Line) {
  std::istringstream Fields(Line);
  std::string Carrier, Op, Mode, KeyHex, IvHex, DataHex;
  int Bits = 128;
  Fields >> Carrier >> Op >> Mode >> Bits >> KeyHex >> IvHex >> DataHex;
  TTwofish Tf;
  Tf.SetCipherMode(ModeOf(Mode));
  Tf.SetKeySize(SizeOf(Bits));
  try {
    const Bytes Key = FromHex(KeyHex);
    Tf.InitialiseByte(Key, static_cast<std::int32_t>(Key.size()));
    if (IvHex != "-") {
      const Bytes Iv = FromHex(IvHex);
      Tf.LoadIVByte(Iv, static_cast<std::int32_t>(Iv.size()));
    }
    return Run(Tf, Carrier, Op == "encrypt", FromHex(DataHex));
  } catch (const EKeyError&) {
    return "error EKeyError";
  } catch (const EFileError&) {
    return "error EFileError";
  } catch (const EInputError&) {
    return "error EInputError";
  }
}

}  // namespace

int main() {
  std::string Line;
  while (std::getline(std::cin, Line)) std::cout << Case(Line) << '\n';
  return 0;
}
