/*
 * Converts between the library's enumerations, kernel records and exceptions and the Python
 * classes defined in twofish._types. LoadTypes has to run first, because the other functions
 * follow Loaded without testing it; the module's init calls it before binding anything. An
 * enumeration value goes out as an index into a table of members and comes back by a search of the
 * same table, so both sides must agree on the numbering. Library exceptions become Python ones in
 * Translate, which pybind11 calls when a bound function throws. All of this handles Python objects
 * and needs the GIL.
 */
#include "PyTypes.h"

#include <array>
#include <exception>
#include <stdexcept>
#include <string>

namespace TwofishPy {
namespace {

// One Python enumeration: the class and its members in the library's order.
// The references live as long as the process: the module is never unloaded.
struct EnumClass {
  // Serves both as the attribute looked up in twofish._types and as the class name in error
  // messages.
  const char* Name = nullptr;
  PyObject* Class = nullptr;
  // Four slots suit CipherMode, the largest enumeration loaded. LoadEnum does not compare its
  // Count with this size, so a fifth member needs a larger array; slots from Count on stay null.
  std::array<PyObject*, 4> Members{};
  std::size_t Count = 0;
};

struct Types {
  EnumClass CipherMode{"CipherMode"};
  EnumClass KeySize{"KeySize"};
  EnumClass StringMode{"StringMode"};
  EnumClass KernelPolicy{"KernelPolicy"};
  EnumClass KernelWork{"KernelWork"};
  PyObject* KernelInfo = nullptr;
  PyObject* ModeKernelInfo = nullptr;
  PyObject* Error = nullptr;
  PyObject* EKeyError = nullptr;
  PyObject* EFileError = nullptr;
  PyObject* EInputError = nullptr;
  PyObject* EInOutError = nullptr;
  PyObject* InvalidTag = nullptr;
};

// Null until LoadTypes has fetched every class, so a failed import leaves no half-filled table
// behind it.
Types* Loaded = nullptr;

// release() hands over the reference without dropping it, so the pointer returned owns one. A
// missing attribute throws error_already_set, which makes the import of the module fail.
PyObject* Keep(const py::module_& From, const char* Name) { return py::object(From.attr(Name)).release().ptr(); }

// The members in order of their values, which are the library's ordinals.
void LoadEnum(const py::module_& From, EnumClass& E, std::size_t Count) {
  E.Class = Keep(From, E.Name);
  E.Count = Count;
  const py::handle Class(E.Class);
  // Calling the class with a number looks up the member of that value, so 0 to Count - 1 must all
  // exist; a gap raises ValueError during import.
  for (std::size_t I = 0; I < Count; ++I) E.Members[I] = Class(I).release().ptr();
}

py::object Member(const EnumClass& E, std::uint8_t Value) {
  // A value the Python side has no member for: a library newer than this
  // module, or a field set out of range from C++.
  if (Value >= E.Count)
    throw std::runtime_error("twofish: no twofish." + std::string(E.Name) + " member for value " +
                             std::to_string(Value));
  // Borrowing adds a reference for the caller, so the table's own one survives when the result is
  // dropped.
  return py::reinterpret_borrow<py::object>(E.Members[Value]);
}

// Compares identity, not equality, which works because an enumeration has one object per member. A
// plain int such as 1 is refused with TypeError, even where a member has that value.
std::uint8_t Ordinal(const EnumClass& E, py::handle Object) {
  for (std::size_t I = 0; I < E.Count; ++I)
    if (Object.ptr() == E.Members[I]) return static_cast<std::uint8_t>(I);
  PyErr_Format(PyExc_TypeError, "twofish: expected a twofish.%s member, not %R", E.Name, Object.ptr());
  throw py::error_already_set();
}

// The general Exception is caught last, so that it does not take the specific ones first. An
// exception of another type, such as the runtime_error from Member, leaves this function and
// pybind11 passes it to its next translator.
void Translate(std::exception_ptr P) {
  try {
    if (P) std::rethrow_exception(P);
  } catch (const Twofish::EKeyError& E) {
    PyErr_SetString(Loaded->EKeyError, E.what());
  } catch (const Twofish::EFileError& E) {
    PyErr_SetString(Loaded->EFileError, E.what());
  } catch (const Twofish::EInputError& E) {
    PyErr_SetString(Loaded->EInputError, E.what());
  } catch (const Twofish::EInOutError& E) {
    PyErr_SetString(Loaded->EInOutError, E.what());
  } catch (const Twofish::Exception& E) {
    PyErr_SetString(Loaded->Error, E.what());
  }
}

}  // namespace

void LoadTypes() {
  const py::module_ From = py::module_::import("twofish._types");
  auto* T = new Types;  // for the process's life, like the module
  // The counts must match the library's enumerations: with one too small, Member throws for the
  // values left out and Ordinal refuses their members.
  LoadEnum(From, T->CipherMode, 4);
  LoadEnum(From, T->KeySize, 3);
  LoadEnum(From, T->StringMode, 2);
  LoadEnum(From, T->KernelPolicy, 3);
  LoadEnum(From, T->KernelWork, 3);
  T->KernelInfo = Keep(From, "KernelInfo");
  T->ModeKernelInfo = Keep(From, "ModeKernelInfo");
  T->Error = Keep(From, "Error");
  T->EKeyError = Keep(From, "EKeyError");
  T->EFileError = Keep(From, "EFileError");
  T->EInputError = Keep(From, "EInputError");
  T->EInOutError = Keep(From, "EInOutError");
  T->InvalidTag = Keep(From, "InvalidTag");
  // Set before the translator is registered, since Translate reads its classes through this
  // pointer.
  Loaded = T;
  py::register_exception_translator(Translate);
}

py::handle InvalidTagClass() { return Loaded->InvalidTag; }

// Does not return: error_already_set picks up the error just set and carries it to pybind11.
// Callers rely on this to stop before they return a result.
void RaiseInvalidTag(const char* Message) {
  PyErr_SetString(Loaded->InvalidTag, Message);
  throw py::error_already_set();
}

py::object ToPython(Twofish::TCipherMode V) { return Member(Loaded->CipherMode, static_cast<std::uint8_t>(V)); }
py::object ToPython(Twofish::TKeySize V) { return Member(Loaded->KeySize, static_cast<std::uint8_t>(V)); }
py::object ToPython(Twofish::TStringMode V) { return Member(Loaded->StringMode, static_cast<std::uint8_t>(V)); }
py::object ToPython(Twofish::TKernelPolicy V) {
  return Member(Loaded->KernelPolicy, static_cast<std::uint8_t>(V));
}
py::object ToPython(Twofish::TKernelWork V) { return Member(Loaded->KernelWork, static_cast<std::uint8_t>(V)); }

py::object ToPython(const Twofish::TKernelInfo& Info) {
  const py::handle Class(Loaded->KernelInfo);
  // The arguments go by position, so their order must match the fields of the Python class. The
  // name is passed with its length and need not end in a zero byte.
  return Class(py::str(Info.Name.data(), Info.Name.size()), ToPython(Info.Work), py::bool_(Info.ConstantTime));
}

py::object ToPython(const Twofish::TModeKernelInfo& Info) {
  const py::handle Class(Loaded->ModeKernelInfo);
  const auto Text = [](std::string_view V) { return py::str(V.data(), V.size()); };
  return Class(Text(Info.Mode), Text(Info.Part), Text(Info.Kernel), py::bool_(Info.ConstantTime));
}

// The cast back is in range because Ordinal returns an index below Count or throws; the functions
// below work the same way.
Twofish::TCipherMode CipherModeOf(py::handle M) {
  return static_cast<Twofish::TCipherMode>(Ordinal(Loaded->CipherMode, M));
}
Twofish::TKeySize KeySizeOf(py::handle M) { return static_cast<Twofish::TKeySize>(Ordinal(Loaded->KeySize, M)); }
Twofish::TStringMode StringModeOf(py::handle M) {
  return static_cast<Twofish::TStringMode>(Ordinal(Loaded->StringMode, M));
}
Twofish::TKernelPolicy KernelPolicyOf(py::handle M) {
  return static_cast<Twofish::TKernelPolicy>(Ordinal(Loaded->KernelPolicy, M));
}
Twofish::TKernelWork KernelWorkOf(py::handle M) {
  return static_cast<Twofish::TKernelWork>(Ordinal(Loaded->KernelWork, M));
}

}  // namespace TwofishPy
