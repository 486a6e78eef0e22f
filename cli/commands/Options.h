// What the command line asked for, once parsed and checked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <twofish/Twofish.h>

#include "cli/secrets/KeyInput.h"

namespace Twofish::Cli {

enum class TCommand : std::uint8_t { Encrypt, Decrypt, Mac, Encode, Decode, SelfTest };

struct TOptions {
  TCommand Command = TCommand::SelfTest;
  std::string Input = "-";
  std::string Output = "-";
  // The defaults are those of a new component.
  TCipherMode Mode = TCipherMode::ECB;
  TKeySize KeySize = TKeySize::Small128;
  TKeyOptions Key;
  std::optional<std::vector<std::uint8_t>> IV;
  bool Text = false;
  bool Force = false;
  bool Quiet = false;
  // Decryption refuses a final piece whose pad is not the component's.
  bool PadCheck = true;
  std::optional<std::vector<std::uint8_t>> Expect;
};

}  // namespace Twofish::Cli
