// A stream over an open file descriptor: standard input and output, pipes,
// and the files the command opens itself. It does not own the descriptor.
#pragma once

#include <cstdint>
#include <string>

#include <twofish/Twofish.h>

namespace Twofish::Cli {

class TFdStream : public TStream {
 public:
  // Name is what error messages call it.
  TFdStream(int Fd, std::string Name);

  // Only a regular file read from its start has a size the component can
  // rely on; a pipe's is not known until it has been read to its end.
  bool SizeKnown();

  std::int64_t Size() override;
  std::int64_t Position() override;
  void SetPosition(std::int64_t Value) override;
  // Read fills the whole count unless the end comes first, as the
  // component expects of every stream; Write writes all of it or raises.
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;

  int Fd() const noexcept { return FFd; }
  const std::string& Name() const noexcept { return FName; }

 private:
  int FFd;
  std::string FName;
};

}  // namespace Twofish::Cli
