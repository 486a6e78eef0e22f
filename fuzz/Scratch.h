// Files for the targets that need real ones: a private folder, made on first
// use and removed when the fuzzer exits, and whole-file reads and writes.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/TempDir.h"

namespace Twofish::Fuzz {

inline const std::filesystem::path& Scratch() {
  static const Test::TempDir Dir;
  return Dir.Path();
}

inline std::string ReadWhole(const std::filesystem::path& Name) {
  std::ifstream In(Name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

inline void WriteWhole(const std::filesystem::path& Name, const std::string& Data) {
  std::ofstream(Name, std::ios::binary | std::ios::trunc).write(Data.data(), static_cast<std::streamsize>(Data.size()));
}

}  // namespace Twofish::Fuzz
