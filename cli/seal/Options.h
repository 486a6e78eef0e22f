// What seal, open and keygen take beyond INPUT, OUTPUT, --force and --quiet.
#pragma once

#include <string>

#include "cli/seal/Format.h"

namespace Twofish::Cli::Seal {

struct TSealOptions {
  std::string KeyFile;         // a key file written by keygen
  std::string PassphraseFile;  // its first line is the passphrase
  std::string PassphraseEnv;   // the name of a variable holding it
  TArgon2Params Argon2;        // seal: at least the defaults
  bool MaxWork = false;        // open: no upper bounds on Argon2's work
  unsigned Jobs = 0;           // worker threads; 0 for one per core
};

}  // namespace Twofish::Cli::Seal
