// The run-time file routines the component's file operations are built on:
// a file variable that is named, opened and read or written in blocks, and a
// raw create/close pair. Every failure the system reports is raised as
// EInOutError naming the operation, the file and the system's reason.
#pragma once

#include <cstdint>
#include <string>

namespace Twofish::Platform {

// How ResetFile opens the named file; the file must exist in every case.
enum class TFileAccess : std::uint8_t { Read, Write, ReadWrite };

// A file variable. It owns its descriptor: one still open when the variable
// goes out of scope is closed then, so an exception never leaks it.
class TFile {
 public:
  TFile() = default;
  ~TFile();
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  const std::string& Name() const noexcept { return FName; }
  bool IsOpen() const noexcept { return FHandle >= 0; }
  int Handle() const noexcept { return FHandle; }

 private:
  friend void Assign(TFile& F, const std::string& Name);
  friend void ResetFile(TFile& F, TFileAccess Access);
  friend void BlockRead(TFile& F, void* Buffer, std::int32_t Count, std::int32_t& Result);
  friend void BlockWrite(TFile& F, const void* Buffer, std::int32_t Count, std::int32_t& Result);
  friend bool EofFile(TFile& F);
  friend void Close(TFile& F);

  std::string FName;
  int FHandle = -1;
  std::int64_t FPosition = 0;
  bool FReadShort = false;  // a read met the end: the end test for pipes and devices
  std::int64_t FSizeSeen = -1;  // a regular file's size at the last end test
};

using THandle = int;
inline constexpr THandle InvalidHandle = -1;

// Records the name for the next open; touches no file. Closes a file the
// variable still holds open.
void Assign(TFile& F, const std::string& Name);

// Opens the named existing file, positioned at its start, counts in bytes.
// A folder is refused: it can be opened but never read as data.
void ResetFile(TFile& F, TFileAccess Access = TFileAccess::Read);

// Creates the file empty (emptying an existing one) for writing and returns
// its handle, or InvalidHandle on failure; raises nothing.
THandle FileCreate(const std::string& Name) noexcept;

// Closes a handle from FileCreate.
void FileClose(THandle Handle);

// Reads up to Count bytes; Result falls short of Count only at the end of the
// file.
void BlockRead(TFile& F, void* Buffer, std::int32_t Count, std::int32_t& Result);

// Writes Count bytes; Result falls short of Count, without an error, only
// when the device is full.
void BlockWrite(TFile& F, const void* Buffer, std::int32_t Count, std::int32_t& Result);

// True once the position has reached the file's size: right after the read
// that reached it, and at once for an empty file. A pipe or device has no
// size; it is at its end once a read has come back short.
bool EofFile(TFile& F);

// The open file's size in bytes; 0 for a pipe or device.
std::int64_t FileSize(TFile& F);

// Whether the open file is a plain file, whose size is known in advance.
bool IsRegularFile(TFile& F);

// Whether Name denotes the open file F: the same name, or another name of the
// same file (device and inode). A name that does not exist denotes nothing.
bool SameFile(TFile& F, const std::string& Name);

// Completes and closes the file.
void Close(TFile& F);

// Raises EInOutError for Operation on Name with the system's reason for
// Error (an errno value).
[[noreturn]] void RaiseInOutError(const char* Operation, const std::string& Name, int Error);

// The POSIX transfers under the routines and the file stream: they go on
// after interruptions and partial transfers. ReadFull stops early only at the
// end of the file; WriteFull only when the device is full (FullStop true) or
// raises otherwise. Both return the bytes moved and raise on other failures.
std::int64_t ReadFull(int Handle, void* Buffer, std::int64_t Count, const char* Operation,
                      const std::string& Name);
std::int64_t WriteFull(int Handle, const void* Buffer, std::int64_t Count, bool FullStop,
                       const char* Operation, const std::string& Name);

}  // namespace Twofish::Platform
