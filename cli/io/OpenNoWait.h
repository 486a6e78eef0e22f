// Opening a small input (a key or IV file) without waiting on it.
#pragma once

#include <string>

namespace Twofish::Cli {

// Opens Path for reading with O_NONBLOCK, so that a FIFO with no writer
// does not hold the open forever, then clears the flag, so that reads wait
// for a writer that is there (--key-file <(pass show x)) as they always do.
// Returns the descriptor, or -1 with errno set.
int OpenNoWait(const std::string& Path) noexcept;

}  // namespace Twofish::Cli
