// A whole stream in one string and back, for the operations that take one
// string.
#pragma once

#include <string>
#include <string_view>

#include <twofish/Twofish.h>

namespace Twofish::Cli {

// All of Source.
std::string ReadAll(TStream& Source);

void WriteAll(TStream& Dest, std::string_view Data);

}  // namespace Twofish::Cli
