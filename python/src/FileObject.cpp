#include "FileObject.h"

#include <cstring>
#include <utility>

#include "Bytes.h"

namespace TwofishPy {
namespace {

// A view of the component's buffer for the file object, let go of as soon as
// the call returns: a file object that keeps it finds it released, rather
// than watching the buffer change under it.
class MemoryView {
 public:
  MemoryView(void* Data, std::int32_t Count, int Flags)
      : FView(py::reinterpret_steal<py::object>(PyMemoryView_FromMemory(static_cast<char*>(Data), Count, Flags))) {
    if (!FView) throw py::error_already_set();
  }
  ~MemoryView() {
    if (PyObject_CallMethod(FView.ptr(), "release", nullptr) == nullptr) PyErr_Clear();
  }
  MemoryView(const MemoryView&) = delete;
  MemoryView& operator=(const MemoryView&) = delete;
  const py::object& Object() const { return FView; }

 private:
  py::object FView;
};

std::int64_t ToInt64(const py::object& Value, const char* Call) {
  if (!PyLong_Check(Value.ptr())) {
    PyErr_Format(PyExc_TypeError, "twofish: the file object's %s returned %R, not an int", Call, Value.ptr());
    throw py::error_already_set();
  }
  return Value.cast<std::int64_t>();
}

}  // namespace

FileObject::FileObject(py::object File) : FFile(std::move(File)) {}

FileObject::~FileObject() {
  const Relocked Gil;
  FFile = py::object();
}

std::int64_t FileObject::Size() {
  const Relocked Gil;
  const std::int64_t Here = ToInt64(FFile.attr("tell")(), "tell()");
  const std::int64_t End = ToInt64(FFile.attr("seek")(0, 2), "seek()");
  FFile.attr("seek")(Here);
  return End;
}

std::int64_t FileObject::Position() {
  const Relocked Gil;
  return ToInt64(FFile.attr("tell")(), "tell()");
}

void FileObject::SetPosition(std::int64_t Value) {
  const Relocked Gil;
  FFile.attr("seek")(Value);
}

std::int32_t FileObject::Read(void* Buffer, std::int32_t Count) {
  const Relocked Gil;
  auto* At = static_cast<std::uint8_t*>(Buffer);
  std::int32_t Done = 0;
  const bool Into = py::hasattr(FFile, "readinto");
  while (Done < Count) {
    std::int64_t Got = 0;
    if (Into) {
      const MemoryView View(At + Done, Count - Done, PyBUF_WRITE);
      const py::object N = FFile.attr("readinto")(View.Object());
      if (N.is_none()) break;  // a non-blocking file with nothing ready
      Got = ToInt64(N, "readinto()");
    } else {
      const py::object Data = FFile.attr("read")(Count - Done);
      const BytesIn In(Data, "the file object's read()");
      Got = static_cast<std::int64_t>(In.Size());
      if (Got > Count - Done) {
        PyErr_SetString(PyExc_ValueError, "twofish: the file object's read() returned more bytes than asked");
        throw py::error_already_set();
      }
      std::memcpy(At + Done, In.Data(), In.Size());
    }
    if (Got <= 0) break;
    Done += static_cast<std::int32_t>(Got);
  }
  return Done;
}

std::int32_t FileObject::Write(const void* Buffer, std::int32_t Count) {
  const Relocked Gil;
  const auto* At = static_cast<const std::uint8_t*>(Buffer);
  std::int32_t Done = 0;
  while (Done < Count) {
    const MemoryView View(const_cast<std::uint8_t*>(At + Done), Count - Done, PyBUF_READ);
    const py::object N = FFile.attr("write")(View.Object());
    // A buffered file returns the whole count; a raw one may return less,
    // or None when a non-blocking write would block.
    if (N.is_none()) break;
    const std::int64_t Put = ToInt64(N, "write()");
    if (Put <= 0 || Put > Count - Done) break;
    Done += static_cast<std::int32_t>(Put);
  }
  return Done;
}

}  // namespace TwofishPy
