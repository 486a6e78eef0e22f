// Carrying a whole input through the component, in fixed memory, with the
// same bytes as its EncryptFile and DecryptFile.
#pragma once

#include <cstdint>
#include <span>

#include <twofish/Twofish.h>

#include "cli/io/FdStream.h"
#include "cli/io/Progress.h"

namespace Twofish::Cli {

enum class TDirection : std::uint8_t { Encrypt, Decrypt };

// Source is read to its end and the result written to Dest. The chain starts
// from the component's FChain as it stands and ends where the last block
// leaves it, so the MAC can be read afterwards. Returns the bytes read; after
// decrypting, the component's Buffer() still holds the final piece, pad
// included. A length error on input that reads as the text form says so.
std::int64_t RunPieces(TTwofish& Cipher, TDirection Direction, TFdStream& Source, TStream& Dest, TProgress& Progress);

// The component's message for a ciphertext cut off the block grid, with a
// hint when Seen, bytes of that input, read as the text form.
[[noreturn]] void RethrowLengthError(const EInputError& Error, std::span<const std::uint8_t> Seen);

}  // namespace Twofish::Cli
