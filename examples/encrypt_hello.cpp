// Keys a component, encrypts a message in CBC and prints the ciphertext as
// text and the decrypted message; then takes a CBC-MAC of the message with a
// second component under a key of its own. With the encryption key and IV
// the MAC would be just the last ciphertext block, and would vouch for any
// change to the blocks before it.
#include <iostream>
#include <string>

#include <twofish/Twofish.h>

int main() {
  const std::string Message = "Hello, Twofish!";

  Twofish::TTwofish tf;
  tf.SetKeySize(Twofish::TKeySize::Large256);
  tf.SetCipherMode(Twofish::TCipherMode::CBC);
  tf.InitialiseString("an example key, never hard-code a real one");
  tf.LoadIVString("0123456789abcdef");  // a fresh random IV for each message in real use
  std::string text;
  tf.EncryptString(Message, text);

  tf.LoadIVString("0123456789abcdef");
  std::string back;
  tf.DecryptString(text, back);

  // The MAC: its own key, a fixed all-zero IV, and messages whose length the
  // receiver knows beforehand, since CBC-MAC over varying lengths can be forged.
  Twofish::TTwofish mac;
  mac.SetKeySize(Twofish::TKeySize::Large256);
  mac.SetCipherMode(Twofish::TCipherMode::CBC);
  mac.InitialiseString("a second example key, for the MAC only");
  mac.LoadIVString(std::string(16, '\0'));
  std::string ignored;
  mac.EncryptString(Message, ignored);
  std::string tag;
  mac.CBCMACString(tag);

  std::cout << "ciphertext: " << text << "\nplaintext:  " << back << "\nCBC-MAC:    " << tag << "\n";
  return back == Message ? 0 : 1;
}
