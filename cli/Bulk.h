// Carrying a whole input through the component, in fixed memory, with the
// same bytes as its EncryptFile and DecryptFile.
#pragma once

#include <twofish/Twofish.h>

#include "FdStream.h"
#include "Progress.h"

namespace Twofish::Cli {

enum class TDirection : std::uint8_t { Encrypt, Decrypt };

// Source is read to its end and the result written to Dest. The chain starts
// from the component's FChain as it stands and ends where the last block
// leaves it, so the MAC can be read afterwards.
void RunBulk(TTwofish& Cipher, TDirection Direction, TFdStream& Source, TStream& Dest, TProgress& Progress);

}  // namespace Twofish::Cli
