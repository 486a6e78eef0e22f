// A program built against the installed library with its one include: key a
// component with the all-zero 128-bit key and encrypt the all-zero block,
// which must give the cipher's published value.
#include <twofish/Twofish.h>

#include <cstdio>
#include <string>

int main() {
  static constexpr Twofish::TBlock Expected{0x9F, 0x58, 0x9F, 0x5C, 0xF6, 0x12, 0x2C, 0x32,
                                            0xB6, 0xBF, 0xEC, 0x2F, 0x2A, 0xE8, 0xC3, 0x5A};
  try {
    Twofish::TTwofish Cipher;
    Cipher.SetKeySize(Twofish::TKeySize::Small128);
    Cipher.InitialiseString(std::string(16, '\0'));
    Twofish::TBlock Out{};
    Cipher.EncryptBlock(Twofish::TBlock{}, Out);
    for (const auto B : Out) std::printf("%02X", B);
    std::printf("\n");
    return Out == Expected ? 0 : 1;
  } catch (const Twofish::Exception& E) {
    std::fprintf(stderr, "%s\n", E.what());
    return 2;
  }
}
