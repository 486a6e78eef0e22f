/*
 * Writes a warning as one stderr line; the precision bounds the unterminated view.
 */
#include "cli/commands/Warning.h"

#include <cstdio>

namespace Twofish::Cli {

void Warn(bool Quiet, std::string_view Text) {
  if (Quiet) return;
  std::fprintf(stderr, "twofish: warning: %.*s\n", static_cast<int>(Text.size()), Text.data());
}

}  // namespace Twofish::Cli
