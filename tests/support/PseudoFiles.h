// Files whose size does not say what they hold: proc files report 0 bytes,
// sysfs attributes 4096, whatever their content. Which ones a machine has,
// and which hold still between two reads, varies: the first that does is
// taken, and a test without one skips.
#pragma once

#include <optional>
#include <string>

#include <sys/stat.h>

#include "support/TempDir.h"

namespace Twofish::Test {

struct TPseudoFile {
  std::string Name;
  Bytes Content;  // as a read to the end gives it
};

// The first of Names whose reported size is Reported, that holds something
// other than that size (more than MoreThan bytes) and reads the same twice.
inline std::optional<TPseudoFile> StablePseudoFile(std::initializer_list<const char*> Names, off_t Reported,
                                                   std::size_t MoreThan) {
  for (const char* Name : Names) {
    struct stat Info {};
    if (::stat(Name, &Info) != 0 || !S_ISREG(Info.st_mode) || Info.st_size != Reported) continue;
    try {
      Bytes First = ReadFileBytes(Name);
      if (First.size() <= MoreThan || First.size() == static_cast<std::size_t>(Reported)) continue;
      if (ReadFileBytes(Name) == First) return TPseudoFile{Name, std::move(First)};
    } catch (const std::exception&) {
    }
  }
  return std::nullopt;
}

// A proc file of more than one 4096-byte piece that reports a size of 0.
inline std::optional<TPseudoFile> LongProcFile() {
  return StablePseudoFile({"/proc/cpuinfo", "/proc/kallsyms", "/proc/self/mountinfo"}, 0, 4096);
}

// A sysfs attribute that reports 4096 bytes and holds a few.
inline std::optional<TPseudoFile> ShortSysFile() {
  return StablePseudoFile({"/sys/devices/system/cpu/possible", "/sys/devices/system/cpu/online",
                           "/sys/kernel/mm/transparent_hugepage/enabled"},
                          4096, 0);
}

}  // namespace Twofish::Test
