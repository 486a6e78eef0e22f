// The kernel policy and the offered kernels, as KernelPolicy.h has them.
#include <string_view>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <twofish/Twofish.h>

#include "Bind.h"
#include "PyTypes.h"

namespace TwofishPy {

void BindKernels(py::module_& M) {
  M.def(
      "set_kernel_policy", [](const py::object& P) { Twofish::SetKernelPolicy(KernelPolicyOf(P)); }, py::arg("policy"),
      "Sets the kernel policy for the whole process, from any thread at any time; each operation reads it once "
      "when it starts.");
  M.def(
      "kernel_policy", [] { return ToPython(Twofish::KernelPolicy()); }, "The kernel policy in force.");
  M.def(
      "kernel_in_use", [](const py::object& W) { return ToPython(Twofish::KernelInUse(KernelWorkOf(W))); },
      py::arg("work"), "The kernel that work of that kind runs under the policy in force.");
  M.def(
      "kernel_under",
      [](const py::object& P, const py::object& W) { return ToPython(Twofish::KernelUnder(KernelPolicyOf(P), KernelWorkOf(W))); },
      py::arg("policy"), py::arg("work"), "The kernel that work of that kind runs under the policy given.");
  M.def(
      "offered_kernels",
      [] {
        py::list Kernels;
        for (const Twofish::TKernelInfo& K : Twofish::OfferedKernels()) Kernels.append(ToPython(K));
        return Kernels;
      },
      "Every kernel this CPU offers, kind by kind, as KernelInfo tuples.");
  M.def(
      "check_kernel",
      [](const py::object& Info) {
        const auto Name = Info.attr("name").cast<std::string>();
        const Twofish::TKernelWork Work = KernelWorkOf(Info.attr("work"));
        for (const Twofish::TKernelInfo& K : Twofish::OfferedKernels()) {
          if (K.Name != Name || K.Work != Work) continue;
          const py::gil_scoped_release Free;
          return Twofish::CheckKernel(K);
        }
        return false;
      },
      py::arg("kernel"),
      "Runs one offered kernel over published answers and a few thousand blocks or keys against the one-block "
      "reference. False when it gives other bytes, or when this CPU does not offer it.");
}

}  // namespace TwofishPy
