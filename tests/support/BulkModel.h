// For the bulk tests: components keyed alike, the padded ciphertext built
// independently from single EncryptBlock calls, and a memory stream that
// records (and can cut short) the transfers asked of it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <twofish/Twofish.h>

#include "support/ModeModel.h"
#include "support/TempDir.h"

namespace Twofish::Test {

inline constexpr TCipherMode AllBulkModes[] = {TCipherMode::ECB, TCipherMode::CBC, TCipherMode::CFB,
                                               TCipherMode::OFB};
inline const std::string BulkKey = "a bulk key of thirty-two bytes!!";
inline const std::string BulkIV = "bulk IV 16 bytes";

// A component keyed with BulkKey (256 bits) in Mode, BulkIV loaded.
inline std::unique_ptr<TTwofish> Keyed(TCipherMode Mode) {
  auto T = std::make_unique<TTwofish>();
  T->SetKeySize(TKeySize::Large256);
  T->SetCipherMode(Mode);
  T->InitialiseString(BulkKey);
  T->LoadIVString(BulkIV);
  return T;
}

// The padded ciphertext of Plain by the block operations of a fresh component
// just after the IV is loaded.
inline Bytes ModelCiphertext(TCipherMode Mode, const Bytes& Plain) {
  return ByBlocks(*Keyed(Mode), Padded(Plain), true);
}

inline Bytes ContentOf(TMemoryStream& S) { return Bytes(S.Memory(), S.Memory() + S.Size()); }

// A memory stream that records each Read and Write count asked, and moves at
// most ReadLimit / WriteLimit bytes per call when those are set.
class TRecordingStream : public TMemoryStream {
 public:
  std::vector<std::int32_t> Reads;
  std::vector<std::int32_t> Writes;
  std::int32_t ReadLimit = -1;
  std::int32_t WriteLimit = -1;

  std::int32_t Read(void* Buffer, std::int32_t Count) override {
    Reads.push_back(Count);
    return TMemoryStream::Read(Buffer, ReadLimit >= 0 && Count > ReadLimit ? ReadLimit : Count);
  }
  std::int32_t Write(const void* Buffer, std::int32_t Count) override {
    Writes.push_back(Count);
    return TMemoryStream::Write(Buffer, WriteLimit >= 0 && Count > WriteLimit ? WriteLimit : Count);
  }
};

inline void Fill(TMemoryStream& S, const Bytes& Data) {
  S.Write(Data.data(), static_cast<std::int32_t>(Data.size()));
  S.SetPosition(0);
}

}  // namespace Twofish::Test
