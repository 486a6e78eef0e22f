// A private temporary folder per test, whole-file helpers, and a count of the
// process's open descriptors for leak checks.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace Twofish::Test {

using Bytes = std::vector<std::uint8_t>;

// Owns one folder: created on construction, removed with its contents on destruction.
class TempDir {
 public:
  TempDir() {
    std::string Pattern = (std::filesystem::temp_directory_path() / "twofish-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so the string must be writable and FPath is
    // set only afterwards.
    if (::mkdtemp(Pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FPath = Pattern;
  }
  ~TempDir() {
    // Taking the error code keeps a failed removal from throwing out of the destructor.
    std::error_code Ignored;
    std::filesystem::remove_all(FPath, Ignored);
  }
  // A copy would remove the same folder a second time, while the other object may still use it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string operator/(const std::string& Name) const { return (FPath / Name).string(); }
  const std::filesystem::path& Path() const { return FPath; }

 private:
  std::filesystem::path FPath;
};

inline void WriteFileBytes(const std::string& Name, const Bytes& Data) {
  std::ofstream Out(Name, std::ios::binary | std::ios::trunc);
  Out.write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
  if (!Out) throw std::runtime_error("cannot write " + Name);
}

inline Bytes ReadFileBytes(const std::string& Name) {
  std::ifstream In(Name, std::ios::binary);
  if (!In) throw std::runtime_error("cannot read " + Name);
  // Stream buffer iterators take the raw bytes, whitespace included.
  return Bytes(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// Bytes that differ from block to block and from piece to piece.
inline Bytes Pattern(std::size_t Size, std::uint32_t Seed = 1) {
  Bytes Data(Size);
  // Unsigned arithmetic wraps, so a given seed always yields the same sequence, and a shorter
  // pattern is a prefix of a longer one.
  std::uint32_t X = Seed * 2654435761u + 12345u;
  for (auto& B : Data) {
    X = X * 1103515245u + 12345u;
    // Uses bits 16 to 23, because the low bits of such a generator repeat after short periods.
    B = static_cast<std::uint8_t>(X >> 16);
  }
  return Data;
}

inline std::size_t OpenDescriptors() {
  std::size_t Count = 0;
  // The count includes the descriptor the iterator itself holds open, so compare two counts rather
  // than reading one as absolute.
  for ([[maybe_unused]] const auto& Entry : std::filesystem::directory_iterator("/proc/self/fd")) ++Count;
  return Count;
}

// The descriptor open on File, or -1.
inline int DescriptorFor(const std::filesystem::path& File) {
  for (const auto& Entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code Gone;
    // An entry may vanish between listing and reading; the error code then gives an empty path
    // instead of an exception. File must match the link's text, an absolute path.
    if (std::filesystem::read_symlink(Entry.path(), Gone) == File) return std::stoi(Entry.path().filename().string());
  }
  return -1;
}

}  // namespace Twofish::Test
