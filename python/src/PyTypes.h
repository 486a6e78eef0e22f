// The Python side's enumerations and exception classes (twofish._types), and
// the conversions between them and the library's.
#pragma once

#include <cstdint>

#include <pybind11/pybind11.h>

#include <twofish/Twofish.h>

namespace TwofishPy {

namespace py = pybind11;

// Loads twofish._types and registers the translation of the library's
// exceptions to its classes. Called once, from the module's init.
void LoadTypes();

// The Python exception class that tag failures raise.
py::handle InvalidTagClass();
// Raises InvalidTag with Message: throws py::error_already_set.
[[noreturn]] void RaiseInvalidTag(const char* Message);

// A library enumeration value as its Python member, and back. A value that
// is not a member of the right class raises TypeError.
py::object ToPython(Twofish::TCipherMode Value);
py::object ToPython(Twofish::TKeySize Value);
py::object ToPython(Twofish::TStringMode Value);
py::object ToPython(Twofish::TKernelPolicy Value);
py::object ToPython(Twofish::TKernelWork Value);
py::object ToPython(const Twofish::TKernelInfo& Info);
py::object ToPython(const Twofish::TModeKernelInfo& Info);

Twofish::TCipherMode CipherModeOf(py::handle Member);
Twofish::TKeySize KeySizeOf(py::handle Member);
Twofish::TStringMode StringModeOf(py::handle Member);
Twofish::TKernelPolicy KernelPolicyOf(py::handle Member);
Twofish::TKernelWork KernelWorkOf(py::handle Member);

}  // namespace TwofishPy
