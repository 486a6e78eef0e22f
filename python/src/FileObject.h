// A binary Python file object as the library's TStream. The component calls
// it with the GIL released, so each call takes the GIL for the Python side
// alone: the cipher's work on each piece runs while other threads do.
#pragma once

#include <cstdint>

#include <pybind11/pybind11.h>

#include <twofish/Twofish.h>

namespace TwofishPy {

namespace py = pybind11;

class FileObject final : public Twofish::TStream {
 public:
  // With the GIL held. The object needs seek and tell, and readinto (or
  // read) to be read from, write to be written to.
  explicit FileObject(py::object File);
  ~FileObject() override;
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;

  std::int64_t Size() override;
  std::int64_t Position() override;
  void SetPosition(std::int64_t Value) override;
  // Both loop until Count bytes have moved or the file ends: raw files and
  // sockets may move fewer bytes per call.
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;

 private:
  py::object FFile;
  py::object FScratch;
};

}  // namespace TwofishPy
