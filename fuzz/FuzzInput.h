// Reading a fuzz input from the front: a settings header that keys a
// component, then the data. Short inputs read as if padded with zero bytes,
// so every input keys a component and no input is wasted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <twofish/Twofish.h>

namespace Twofish::Fuzz {

class TFuzzInput {
 public:
  TFuzzInput(const std::uint8_t* Data, std::size_t Size) : FData(Data), FSize(Size) {}

  std::uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }

  // Exactly Count bytes, zero beyond the end of the input.
  std::string Bytes(std::size_t Count) {
    std::string Out(Count, '\0');
    for (auto& C : Out) C = static_cast<char>(Byte());
    return Out;
  }

  std::string Rest() {
    const std::size_t Start = FPos < FSize ? FPos : FSize;
    FPos = FSize;
    return std::string(reinterpret_cast<const char*>(FData) + Start, FSize - Start);
  }

 private:
  const std::uint8_t* FData;
  std::size_t FSize;
  std::size_t FPos = 0;
};

// What keys a component: mode, key size, string mode, key and IV, and the
// bulk kernel to run on (see Kernel.h).
struct TSettings {
  TCipherMode Mode{};
  TKeySize KeySize{};
  TStringMode StringMode{};
  std::uint8_t Extra{};  // three spare bits for the target's own choices
  std::string Key;
  std::string IV;
  std::uint8_t Kernel{};
};

// Header layout: one byte for the kernel, one byte of switches (bits 0-1 mode, 2-3 key size taken
// modulo 3, bit 4 string mode, bits 5-7 spare), one byte for the key length
// (1 to 156 bytes, the range the key loader accepts), the key, 16 IV bytes.
inline TSettings ReadSettings(TFuzzInput& In) {
  TSettings S;
  S.Kernel = In.Byte();
  const std::uint8_t Switches = In.Byte();
  S.Mode = static_cast<TCipherMode>(Switches & 3);
  S.KeySize = static_cast<TKeySize>(((Switches >> 2) & 3) % 3);
  S.StringMode = static_cast<TStringMode>((Switches >> 4) & 1);
  S.Extra = static_cast<std::uint8_t>(Switches >> 5);
  S.Key = In.Bytes(1 + In.Byte() % 156);
  S.IV = In.Bytes(16);
  return S;
}

// The header that ReadSettings reads back as S (Key 1 to 156 bytes, IV
// 16 bytes), for writing seed inputs.
inline std::string WriteSettings(const TSettings& S) {
  std::string Out;
  Out += static_cast<char>(S.Kernel);
  Out += static_cast<char>(static_cast<unsigned>(S.Mode) | static_cast<unsigned>(S.KeySize) << 2 |
                           static_cast<unsigned>(S.StringMode) << 4 | static_cast<unsigned>(S.Extra) << 5);
  Out += static_cast<char>(S.Key.size() - 1);
  Out += S.Key;
  Out += S.IV;
  return Out;
}

inline void Configure(TTwofish& T, const TSettings& S) {
  T.SetCipherMode(S.Mode);
  T.SetKeySize(S.KeySize);
  T.SetStringMode(S.StringMode);
  T.InitialiseString(S.Key);
  T.LoadIVString(S.IV);
}

// A broken promise is a finding: abort, so that the fuzzer keeps the input.
inline void Require(bool Holds, const char* What) {
  if (Holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", What);
  std::abort();
}

// The component's own failures all carry messages beginning "Twofish: ".
inline void RequireOwnMessage(const Exception& E) {
  Require(std::string_view(E.what()).substr(0, 9) == "Twofish: ", "message begins with \"Twofish: \"");
}

}  // namespace Twofish::Fuzz
