// Getting the key to the component without it ever passing through the
// command line, the output or an error message.
#pragma once

#include <string>

#include <twofish/Twofish.h>

namespace Twofish::Cli {

struct TKeyOptions {
  std::string File;  // its first line is the key
  std::string Env;   // the name of a variable holding the key
  bool Hex = false;  // the key is written as hex digits
  bool MayPrompt = false;  // else ask on the controlling terminal
};

// Reads the key from the file or variable named, or else asks on the
// terminal (twice when Confirm), and loads it into Cipher. Every copy of the
// key made on the way is wiped.
void LoadKey(TTwofish& Cipher, const TKeyOptions& Options, bool Confirm);

}  // namespace Twofish::Cli
