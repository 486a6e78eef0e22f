// A wrong key refused at once: the pad lies in the last block, and in ECB,
// CBC and CFB that block decrypts from itself and the block before it (the
// IV for a one-block message), so a file's pad can be checked before the
// rest of it is read. OFB's keystream runs from the start: it cannot.
#pragma once

#include <twofish/Twofish.h>

#include "cli/commands/Options.h"
#include "cli/io/InputFile.h"

namespace Twofish::Cli {

// Raises the bad-pad failure when Input, a regular file read from its start,
// ends in a block whose pad is not valid under Cipher's key, mode and IV (or
// the change of size, when the file changed). Leaves Cipher as Configure left
// it. Does nothing where the check cannot be made early: a pipe, OFB, no IV,
// or a length the decryption refuses anyway.
void CheckLastBlockFirst(TTwofish& Cipher, const TOptions& Options, TInput& Input);

// What a bad pad means, for the one-line message.
inline constexpr const char* BadPadMessage =
    "the key, IV or mode is wrong, or the data is damaged: the decrypted pad is not valid "
    "(nothing more was written; --no-pad-check skips this check)";

}  // namespace Twofish::Cli
