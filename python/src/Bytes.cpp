/*
 * Python buffers are turned into pointer-and-length pairs that the library reads or writes in
 * place. The view constructors go through Get, which asks for a strided view and then refuses a
 * non-contiguous one itself, so that the error can name the argument. An exported view is released
 * by the destructor of its last holder, with the GIL held. A caller's out= goes through RequireOut
 * before it is written; otherwise NewBytes makes the result and BytesData gives the place to fill.
 */
#include "Bytes.h"

#include <string>

#include <twofish/Twofish.h>

namespace TwofishPy {
namespace {

// A strided view (a slice with a step, a transposed array) has no single run
// of bytes to hand the cipher; copying it silently would hide the cost.
[[noreturn]] void NotContiguous(Py_buffer& View, const char* What) {
  // Get throws from inside a constructor, so no destructor will run for the holder: the view has
  // to be given back here.
  PyBuffer_Release(&View);
  PyErr_Format(PyExc_BufferError,
               "twofish: %s must be C-contiguous; a strided view has no single run of bytes "
               "(pass bytes(view) or a contiguous copy)",
               What);
  throw py::error_already_set();
}

void Get(py::handle Object, Py_buffer& View, int Flags, const char* What) {
  if (PyObject_GetBuffer(Object.ptr(), &View, Flags) != 0) {
    if (PyErr_ExceptionMatches(PyExc_BufferError) && (Flags & PyBUF_WRITABLE) != 0) {
      PyErr_Clear();
      PyErr_Format(PyExc_BufferError, "twofish: %s must be a writable buffer", What);
    } else if (PyErr_ExceptionMatches(PyExc_TypeError)) {
      PyErr_Clear();
      PyErr_Format(PyExc_TypeError, "twofish: %s must be a bytes-like object, not '%.100s'", What,
                   Py_TYPE(Object.ptr())->tp_name);
    }
    throw py::error_already_set();
  }
  if (!PyBuffer_IsContiguous(&View, 'C')) NotContiguous(View, What);
}

// Half-open ranges: 32 bytes at 100 and 32 at 116 overlap, while 32 at 100 and 32 at 132 only
// touch and pass. An empty range overlaps nothing.
bool Overlap(const std::uint8_t* A, std::size_t ASize, const std::uint8_t* B, std::size_t BSize) {
  const auto a = reinterpret_cast<std::uintptr_t>(A);
  const auto b = reinterpret_cast<std::uintptr_t>(B);
  return ASize != 0 && BSize != 0 && a < b + BSize && b < a + ASize;
}

}  // namespace

BytesIn::BytesIn(py::handle Object, const char* What) {
  Get(Object, FView, PyBUF_STRIDES, What);
  FHeld = true;
  FData = static_cast<const std::uint8_t*>(FView.buf);
  FSize = static_cast<std::size_t>(FView.len);
}

BytesIn BytesIn::TextOrBytes(py::handle Object, const char* What) {
  if (!PyUnicode_Check(Object.ptr())) return BytesIn(Object, What);
  // The UTF-8 form is kept by the str itself, which the caller holds for the
  // length of the call.
  Py_ssize_t Size = 0;
  const char* Text = PyUnicode_AsUTF8AndSize(Object.ptr(), &Size);
  if (Text == nullptr) throw py::error_already_set();
  // FHeld stays false, as there is no exported view to release; the pointer is borrowed from the
  // str.
  BytesIn In;
  In.FData = reinterpret_cast<const std::uint8_t*>(Text);
  In.FSize = static_cast<std::size_t>(Size);
  return In;
}

BytesIn::BytesIn(BytesIn&& Other) noexcept
    : FView(Other.FView), FHeld(Other.FHeld), FData(Other.FData), FSize(Other.FSize) {
  // The view now belongs to the new object; without this both destructors would release it.
  Other.FHeld = false;
}

BytesIn::~BytesIn() {
  if (FHeld) PyBuffer_Release(&FView);
}

BytesOut::BytesOut(py::handle Object, const char* What) {
  Get(Object, FView, PyBUF_STRIDES | PyBUF_WRITABLE, What);
  FData = static_cast<std::uint8_t*>(FView.buf);
  FSize = static_cast<std::size_t>(FView.len);
}

BytesOut::~BytesOut() { PyBuffer_Release(&FView); }

void RequireOut(const BytesIn& In, const BytesOut& Out, std::size_t Expected) {
  if (Out.Size() != Expected)
    throw Twofish::EInputError("Twofish: out= must be exactly " + std::to_string(Expected) + " bytes, not " +
                               std::to_string(Out.Size()));
  // The same start passes whatever the two sizes are; only a shifted overlap, where writing would
  // spoil input not yet read, is refused.
  if (Out.Data() != In.Data() && Overlap(In.Data(), In.Size(), Out.Data(), Out.Size()))
    throw Twofish::EInputError("Twofish: out= overlaps the input other than in place");
}

py::bytes NewBytes(std::size_t Size) {
  PyObject* Bytes = PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(Size));
  if (Bytes == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::bytes>(Bytes);
}

std::uint8_t* BytesData(const py::bytes& Bytes) {
  return reinterpret_cast<std::uint8_t*>(PyBytes_AS_STRING(Bytes.ptr()));
}

}  // namespace TwofishPy
