// A warning: the run goes on, and one line on stderr says what it did that
// the user may not have meant. --quiet silences it.
#pragma once

#include <string_view>

namespace Twofish::Cli {

void Warn(bool Quiet, std::string_view Text);

}  // namespace Twofish::Cli
