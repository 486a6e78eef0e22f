// Plaintext the command held, zeroed before its memory is let go.
#pragma once

#include <string>

#include <twofish/Twofish.h>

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

// Zeroes all the string's memory, then empties it.
void Wipe(std::string& Data) noexcept;

}  // namespace Twofish::Cli
