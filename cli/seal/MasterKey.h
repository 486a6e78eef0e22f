// The secrets a sealed file is opened with: a key file's 32 bytes, or a
// passphrase, from the sources the options name.
#pragma once

#include <string>

#include "cli/secrets/KeyInput.h"
#include "cli/secrets/Secret.h"
#include "cli/seal/Options.h"
#include "cli/seal/Wiped.h"

namespace Twofish::Cli::Seal {

inline constexpr TSecretKind Passphrase{"passphrase", "Passphrase: ", "Passphrase again: ",
                                        "--key-file, --passphrase-file or --passphrase-env"};

// The key of a file written by keygen: its first line, 64 hexadecimal digits
// of either case.
void ReadKeyFile(const std::string& Path, TKey& Key);

// Asks on the terminal (twice when Confirm) unless a file or variable is named.
void ReadPassphrase(const TSealOptions& Options, bool MayPrompt, bool Confirm, TSecret& Secret);

}  // namespace Twofish::Cli::Seal
