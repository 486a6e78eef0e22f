// encrypt --new-iv FILE: 16 random bytes, kept in FILE for the decryption
// and used as the IV. The file is made before any data is encrypted, so a
// ciphertext never exists without its IV, and removed again when the run
// fails, unless it was there before.
#pragma once

#include <string>
#include <vector>

#include <cstdint>

namespace Twofish::Cli {

// 16 bytes from the system's random source.
std::vector<std::uint8_t> RandomIV();

class TNewIVFile {
 public:
  // Writes IV to Path; an existing file is replaced only when Force.
  TNewIVFile(const std::string& Path, bool Force, const std::vector<std::uint8_t>& IV);
  // Removes a file this run made, unless kept.
  ~TNewIVFile();
  TNewIVFile(const TNewIVFile&) = delete;
  TNewIVFile& operator=(const TNewIVFile&) = delete;

  // The run succeeded: the file stays.
  void Keep() noexcept { FKept = true; }

 private:
  std::string FPath;
  bool FMade = false;
  bool FKept = false;
};

}  // namespace Twofish::Cli
