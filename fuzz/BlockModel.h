// The plain model the targets hold the bulk and string operations to: a
// second component, keyed alike, run one EncryptBlock or DecryptBlock at a
// time over whole blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <twofish/Twofish.h>

namespace Twofish::Fuzz {

// Data's whole blocks through Model's single-block operation; a partial
// block at the end is left out.
inline std::string ByBlocks(TTwofish& Model, const std::string& Data, bool Encrypt) {
  std::string Out;
  for (std::size_t I = 0; I + 16 <= Data.size(); I += 16) {
    TBlock In;
    TBlock Result;
    for (std::size_t J = 0; J < 16; ++J) In[J] = static_cast<std::uint8_t>(Data[I + J]);
    Encrypt ? Model.EncryptBlock(In, Result) : Model.DecryptBlock(In, Result);
    Out.append(reinterpret_cast<const char*>(Result.data()), Result.size());
  }
  return Out;
}

}  // namespace Twofish::Fuzz
