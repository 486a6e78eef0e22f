// The parts of the extension module, each adding its names to it.
#pragma once

#include <pybind11/pybind11.h>

namespace TwofishPy {

void BindComponent(pybind11::module_& M);
void BindKernels(pybind11::module_& M);
void BindModes(pybind11::module_& M);

}  // namespace TwofishPy
