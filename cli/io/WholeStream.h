// A string written whole to a stream, in writes of at most 1 MiB.
#pragma once

#include <string>
#include <string_view>

#include <twofish/Twofish.h>

namespace Twofish::Cli {

void WriteAll(TStream& Dest, std::string_view Data);

}  // namespace Twofish::Cli
