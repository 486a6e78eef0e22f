// twofish._twofish, the extension under the twofish package, which gives
// its names their final home.
#include <pybind11/pybind11.h>

#include "Bind.h"
#include "PyTypes.h"

PYBIND11_MODULE(_twofish, M) {
  M.doc() = "The Twofish library's classes and functions; import them from the twofish package.";
  TwofishPy::LoadTypes();
  TwofishPy::BindComponent(M);
  TwofishPy::BindKernels(M);
  TwofishPy::BindModes(M);
}
