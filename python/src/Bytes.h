// Python objects as bytes for the library: any object with the buffer
// protocol (or a str, as UTF-8, where an argument takes text) read in place,
// without a copy, and caller buffers written in place for out=.
#pragma once

#include <Python.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include <pybind11/pybind11.h>

namespace TwofishPy {

namespace py = pybind11;

// An argument as the bindings take it: any object, converted here by hand,
// so that errors can say what was expected.
using Arg = const py::object&;

// Work on more bytes than this runs with the GIL released. Below it the
// release and re-acquire would cost more than the cipher itself.
inline constexpr std::size_t ReleaseAbove = 512;

// The bytes of a buffer, held for as long as the view lives: a bytearray
// cannot be resized while it is exported, so the bytes stay put even while
// other threads run.
class BytesIn {
 public:
  // What names the argument in error messages ("data", "key", ...).
  BytesIn(py::handle Object, const char* What);
  // Also takes a str, as its UTF-8 bytes.
  static BytesIn TextOrBytes(py::handle Object, const char* What);
  ~BytesIn();
  BytesIn(const BytesIn&) = delete;
  BytesIn& operator=(const BytesIn&) = delete;
  BytesIn(BytesIn&& Other) noexcept;
  BytesIn& operator=(BytesIn&&) = delete;

  std::span<const std::uint8_t> Span() const noexcept { return {FData, FSize}; }
  const std::uint8_t* Data() const noexcept { return FData; }
  std::size_t Size() const noexcept { return FSize; }

 private:
  BytesIn() = default;
  Py_buffer FView{};
  bool FHeld = false;
  const std::uint8_t* FData = nullptr;
  std::size_t FSize = 0;
};

// A writable, C-contiguous caller buffer.
class BytesOut {
 public:
  BytesOut(py::handle Object, const char* What);
  ~BytesOut();
  BytesOut(const BytesOut&) = delete;
  BytesOut& operator=(const BytesOut&) = delete;

  std::span<std::uint8_t> Span() const noexcept { return {FData, FSize}; }
  std::uint8_t* Data() const noexcept { return FData; }
  std::size_t Size() const noexcept { return FSize; }

 private:
  Py_buffer FView{};
  std::uint8_t* FData = nullptr;
  std::size_t FSize = 0;
};

// Refuses an out= of another size than Expected, or one that overlaps In
// other than exactly (same start: in place). Raises EInputError.
void RequireOut(const BytesIn& In, const BytesOut& Out, std::size_t Expected);

// A new bytes object of Size bytes, to be filled before it is returned.
py::bytes NewBytes(std::size_t Size);
std::uint8_t* BytesData(const py::bytes& Bytes);

// The GIL let go for the scope, when the work is large enough to pay for it.
class Unlocked {
 public:
  explicit Unlocked(bool Release = true) : FState(Release ? PyEval_SaveThread() : nullptr) {}
  explicit Unlocked(std::size_t Work) : Unlocked(Work > ReleaseAbove) {}
  ~Unlocked() {
    if (FState) PyEval_RestoreThread(FState);
  }
  Unlocked(const Unlocked&) = delete;
  Unlocked& operator=(const Unlocked&) = delete;

 private:
  PyThreadState* FState;
};

// The GIL taken back for a call into Python from inside released work (a
// stream's read or write), and let go again after it.
class Relocked {
 public:
  Relocked() : FState(PyGILState_Ensure()) {}
  ~Relocked() { PyGILState_Release(FState); }
  Relocked(const Relocked&) = delete;
  Relocked& operator=(const Relocked&) = delete;

 private:
  PyGILState_STATE FState;
};

}  // namespace TwofishPy
