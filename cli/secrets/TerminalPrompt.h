// Asking for a secret on the controlling terminal, without echo.
#pragma once

#include "cli/secrets/Secret.h"

namespace Twofish::Cli {

// Writes Question to the terminal and reads one line into Answer, line end
// dropped. False when the process has no terminal to ask on.
bool PromptSecret(const char* Question, TSecret& Answer);

}  // namespace Twofish::Cli
