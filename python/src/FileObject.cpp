#include "FileObject.h"

#include <cstring>
#include <utility>

#include "Bytes.h"

namespace TwofishPy {
namespace {

std::int64_t ToInt64(const py::object& Value, const char* Call) {
  if (!PyLong_Check(Value.ptr())) {
    PyErr_Format(PyExc_TypeError, "twofish: the file object's %s returned %R, not an int", Call, Value.ptr());
    throw py::error_already_set();
  }
  return Value.cast<std::int64_t>();
}

}  // namespace

// readinto fills a bytearray of the stream's own, which the piece is then
// copied out of. A view of the component's buffer itself could outlive the
// component: a view made from the one handed over stays valid after that one
// is released, and a file object may keep such a view.
FileObject::FileObject(py::object File)
    : FFile(std::move(File)),
      FScratch(py::reinterpret_steal<py::object>(
          PyByteArray_FromStringAndSize(nullptr, Twofish::TTwofish::BufferSize))) {
  if (!FScratch) throw py::error_already_set();
}

// The scratch held plaintext on the way in: wiped, even should the file
// object still hold a view of it.
FileObject::~FileObject() {
  const Relocked Gil;
  PyObject* Scratch = FScratch.ptr();
  Twofish::SecureZero(PyByteArray_AS_STRING(Scratch), static_cast<std::size_t>(PyByteArray_GET_SIZE(Scratch)));
  FScratch = py::object();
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
      const auto Want = static_cast<std::size_t>(Count - Done);
      const py::object View = py::memoryview(FScratch)[py::slice(0, static_cast<py::ssize_t>(Want), 1)];
      const py::object N = FFile.attr("readinto")(View);
      // Let go at once; one the file object passed on stays valid, and harmless.
      Py_XDECREF(PyObject_CallMethod(View.ptr(), "release", nullptr));
      PyErr_Clear();
      if (N.is_none()) break;  // a non-blocking file with nothing ready
      Got = ToInt64(N, "readinto()");
      if (Got > Count - Done) {
        PyErr_SetString(PyExc_ValueError, "twofish: the file object's readinto() reports more bytes than asked");
        throw py::error_already_set();
      }
      if (Got > 0) std::memcpy(At + Done, PyByteArray_AS_STRING(FScratch.ptr()), static_cast<std::size_t>(Got));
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
    // Bytes of its own, which a file object may keep (a list of pieces, say)
    // without holding on to the component's buffer.
    const py::bytes Piece(reinterpret_cast<const char*>(At + Done), static_cast<std::size_t>(Count - Done));
    const py::object N = FFile.attr("write")(Piece);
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
