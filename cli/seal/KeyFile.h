// keygen's file: 64 lowercase hexadecimal digits of 32 random bytes and a
// line break.
#pragma once

#include <array>

#include "cli/seal/Wiped.h"

namespace Twofish::Cli::Seal {

// The file's text for Key, wiped with it.
using TKeyText = TSecretBytes<65>;
void KeyText(const TKey& Key, TKeyText& Text);

}  // namespace Twofish::Cli::Seal
