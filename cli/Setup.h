// Pieces every subcommand shares: the cipher set up from the options, the
// progress line, and whole inputs for the string operations.
#pragma once

#include <string>
#include <string_view>

#include <twofish/Twofish.h>

#include "FdStream.h"
#include "Options.h"
#include "Progress.h"

namespace Twofish::Cli {

// Wipes the component's buffer when the run ends, however it ends: the last
// piece of plaintext is left there, and the component's Burn leaves it.
class TBufferWipe {
 public:
  explicit TBufferWipe(TTwofish& Cipher) : FCipher(Cipher) {}
  ~TBufferWipe();
  TBufferWipe(const TBufferWipe&) = delete;
  TBufferWipe& operator=(const TBufferWipe&) = delete;

 private:
  TTwofish& FCipher;
};

// Key size and mode first, since the key schedule reads the key size; then
// the key (asked twice when ConfirmKey) and the IV.
void Configure(TTwofish& Cipher, const TOptions& Options, bool ConfirmKey);

// Shown for a large input while standard error is a terminal.
TProgress MakeProgress(const TOptions& Options, TFdStream& Source);

// All of Source, for the operations that take one string.
std::string ReadAll(TStream& Source);

// Zeroes all the string's memory, then empties it.
void Wipe(std::string& Data) noexcept;

// Drops one line break (LF or CR LF) at the end.
void StripLineEnd(std::string& Text);

void WriteAll(TStream& Dest, std::string_view Data);

}  // namespace Twofish::Cli
