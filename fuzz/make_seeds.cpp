// Writes the seed corpus of every target into the folder given, one
// subfolder per target: real ciphertexts in each mode and string mode, the
// lengths round the piece size, and a few malformed inputs.
//   fuzz_make_seeds fuzz/corpus
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzInput.h"

namespace Twofish::Fuzz {
namespace {

namespace fs = std::filesystem;

constexpr TCipherMode Modes[] = {TCipherMode::ECB, TCipherMode::CBC, TCipherMode::CFB, TCipherMode::OFB};
constexpr TKeySize Sizes[] = {TKeySize::Small128, TKeySize::Med192, TKeySize::Large256};

void Put(const fs::path& Dir, const std::string& Name, const std::string& Data) {
  fs::create_directories(Dir);
  std::ofstream(Dir / Name, std::ios::binary | std::ios::trunc).write(Data.data(), static_cast<std::streamsize>(Data.size()));
}

std::string Text(std::size_t Size, unsigned Seed) {
  std::string Out(Size, '\0');
  unsigned X = Seed * 2654435761u + 1;
  for (auto& C : Out) {
    X = X * 1103515245u + 12345u;
    C = static_cast<char>(X >> 16);
  }
  return Out;
}

// The kernel byte counts through the kernels as the other settings change.
TSettings Settings(TCipherMode Mode, TKeySize Size, TStringMode StringMode, std::uint8_t Extra = 0) {
  static std::uint8_t Kernel = 0;
  return {Mode, Size, StringMode, Extra, "a seed key of some thirty bytes", "seed IV, 16 byte", Kernel++};
}

std::string Encrypted(const TSettings& S, const std::string& Plain) {
  TTwofish T;
  Configure(T, S);
  std::string Cipher;
  T.EncryptString(Plain, Cipher);
  return Cipher;
}

void DecodeSeeds(const fs::path& Dir) {
  const char* Texts[] = {"", "MK7X", "MK7XN", "MK7XN+", "M=7X", "+-+-", "zzzz", "G4Jg P4w\n"};
  int N = 0;
  for (const char* T : Texts) Put(Dir, "text" + std::to_string(N++), T);
  Put(Dir, "cipher", Encrypted(Settings(TCipherMode::CBC, TKeySize::Large256, TStringMode::smEncode), Text(100, 1)));
}

void DecryptStringSeeds(const fs::path& Dir) {
  for (const TCipherMode M : Modes) {
    for (const TStringMode SM : {TStringMode::smEncode, TStringMode::smNormal}) {
      const TSettings S = Settings(M, Sizes[static_cast<int>(M) % 3], SM, static_cast<std::uint8_t>(M) & 1);
      const std::string Name = std::to_string(static_cast<int>(M)) + "-" + std::to_string(static_cast<int>(SM));
      Put(Dir, "ok-" + Name, WriteSettings(S) + Encrypted(S, Text(40, static_cast<unsigned>(M))));
    }
  }
  const TSettings S = Settings(TCipherMode::ECB, TKeySize::Small128, TStringMode::smNormal);
  Put(Dir, "short", WriteSettings(S) + Text(15, 3));
  Put(Dir, "ragged", WriteSettings(S) + Text(40, 4));
}

void DecryptStreamSeeds(const fs::path& Dir) {
  int N = 0;
  for (const std::size_t Size : {0u, 15u, 4080u, 4096u, 5000u}) {
    const TCipherMode M = Modes[N % 4];
    const TSettings S = Settings(M, Sizes[N % 3], TStringMode::smNormal, static_cast<std::uint8_t>(N % 2));
    // The offset bits stand the source past that many leading bytes.
    const std::string Lead(S.Extra, 'x');
    Put(Dir, "ok-" + std::to_string(Size), WriteSettings(S) + Lead + Encrypted(S, Text(Size, static_cast<unsigned>(N))));
    ++N;
  }
  const TSettings S = Settings(TCipherMode::OFB, TKeySize::Med192, TStringMode::smNormal);
  Put(Dir, "ragged", WriteSettings(S) + Text(4100, 5));
}

void FormStoreSeeds(const fs::path& Dir) {
  Put(Dir, "full",
      "object Twofish1: TTwofish\n  Tag = 3\n  CipherMode = CBC\n  KeySize = Large256\n  StringMode = smNormal\nend\n");
  Put(Dir, "bare", "object TTwofish\n  CipherMode = ECB\n  KeySize = Small128\n  StringMode = smEncode\nend\n");
  Put(Dir, "cased", "OBJECT tf: ttwofish\r\n  ciphermode = ofb\r\n  keysize = med192\r\nEND\r\n");
  Put(Dir, "unknown", "object T: TTwofish\n  Colour = Red\nend\n");
  Put(Dir, "unended", "object T: TTwofish\n  CipherMode = CFB\n");
}

void RoundTripSeeds(const fs::path& Dir) {
  int N = 0;
  for (const std::size_t Size : {0u, 15u, 16u, 100u, 4096u, 4111u, 5000u}) {
    const TSettings S = Settings(Modes[N % 4], Sizes[N % 3], TStringMode::smNormal, static_cast<std::uint8_t>(N % 2));
    Put(Dir, "plain-" + std::to_string(Size), WriteSettings(S) + Text(Size, static_cast<unsigned>(N)));
    ++N;
  }
}

// The targets that read their input as a script: a few inputs of bytes of
// no meaning, of the sizes round which their scripts change.
void ScriptSeeds(const fs::path& Dir) {
  int N = 0;
  for (const std::size_t Size : {8u, 64u, 600u, 5000u}) Put(Dir, "bytes-" + std::to_string(Size), Text(Size, static_cast<unsigned>(++N)));
}

// Settings and a real ciphertext, for the targets that decrypt from a file,
// a pipe or a stream of their own.
void CipherSeeds(const fs::path& Dir) {
  int N = 0;
  for (const std::size_t Size : {0u, 100u, 4096u, 5000u}) {
    const TSettings S = Settings(Modes[N % 4], Sizes[N % 3], TStringMode::smNormal, static_cast<std::uint8_t>(N % 2));
    TTwofish T;
    Configure(T, S);
    T.SetStringMode(TStringMode::smNormal);
    std::string Cipher;
    T.EncryptString(Text(Size, static_cast<unsigned>(N)), Cipher);
    Put(Dir, "cipher-" + std::to_string(Size), WriteSettings(S) + (S.Extra & 1 ? Text(Size, 9) : Cipher));
    ++N;
  }
}

}  // namespace
}  // namespace Twofish::Fuzz

int main(int Argc, char** Argv) {
  if (Argc != 2) {
    std::fprintf(stderr, "usage: fuzz_make_seeds CORPUS-FOLDER\n");
    return 2;
  }
  const std::filesystem::path Root = Argv[1];
  Twofish::Fuzz::DecodeSeeds(Root / "decode_string");
  Twofish::Fuzz::DecryptStringSeeds(Root / "decrypt_string");
  Twofish::Fuzz::DecryptStreamSeeds(Root / "decrypt_stream");
  Twofish::Fuzz::FormStoreSeeds(Root / "form_store");
  Twofish::Fuzz::RoundTripSeeds(Root / "round_trip");
  for (const char* Name : {"key_builders", "lengths", "mac", "file_stream", "command", "ctr", "gcm", "cmac", "ocb", "xts"})
    Twofish::Fuzz::ScriptSeeds(Root / Name);
  Twofish::Fuzz::CipherSeeds(Root / "pipe_file");
  Twofish::Fuzz::CipherSeeds(Root / "hostile_stream");
  return 0;
}
