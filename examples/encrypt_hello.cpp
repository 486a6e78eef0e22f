// Keys a component, encrypts a message in CBC and prints the ciphertext as
// text, the decrypted message and the CBC-MAC.
#include <iostream>
#include <string>

#include <twofish/Twofish.h>

int main() {
  Twofish::TTwofish tf;
  tf.SetKeySize(Twofish::TKeySize::Large256);
  tf.SetCipherMode(Twofish::TCipherMode::CBC);
  tf.InitialiseString("an example key, never hard-code a real one");
  tf.LoadIVString("0123456789abcdef");

  std::string text;
  tf.EncryptString("Hello, Twofish!", text);
  std::string mac;
  tf.CBCMACString(mac);

  tf.LoadIVString("0123456789abcdef");
  std::string back;
  tf.DecryptString(text, back);

  std::cout << "ciphertext: " << text << "\nplaintext:  " << back << "\nCBC-MAC:    " << mac << "\n";
  return back == "Hello, Twofish!" ? 0 : 1;
}
