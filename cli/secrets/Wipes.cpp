#include "cli/secrets/Wipes.h"

#include <twofish/SecureZero.h>

namespace Twofish::Cli {

TBufferWipe::~TBufferWipe() { SecureZero(FCipher.Buffer().data(), FCipher.Buffer().size()); }

void Wipe(std::string& Data) noexcept {
  Data.resize(Data.capacity());  // never grows the storage, so never throws
  SecureZero(Data.data(), Data.size());
  Data.clear();
}

}  // namespace Twofish::Cli
