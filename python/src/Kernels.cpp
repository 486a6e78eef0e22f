// The kernel policy and the offered kernels, as KernelPolicy.h has them, and
// the modes' kernels, as ModeKernels.h has them.
#include <string>
#include <string_view>
#include <vector>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <twofish/Twofish.h>

#include "Bind.h"
#include "Bytes.h"
#include "PyTypes.h"

namespace TwofishPy {
namespace {

// Each entry goes through ToPython, which builds Python objects, so the caller must hold the GIL.
// The list keeps the vector's order, and an empty vector gives an empty list.
py::list ListOf(const std::vector<Twofish::TModeKernelInfo>& Kernels) {
  py::list List;
  for (const Twofish::TModeKernelInfo& K : Kernels) List.append(ToPython(K));
  return List;
}

void BindModeKernels(py::module_& M) {
  M.def(
      "mode_kernels_in_use", [] { return ListOf(Twofish::ModeKernelsInUse()); },
      "One ModeKernelInfo per mode and part of its work, under the kernel policy in force.");
  M.def(
      "mode_kernels_under", [](Arg P) { return ListOf(Twofish::ModeKernelsUnder(KernelPolicyOf(P))); },
      py::arg("policy"), "One ModeKernelInfo per mode and part of its work, under the policy given.");
  M.def(
      "offered_mode_kernels", [] { return ListOf(Twofish::OfferedModeKernels()); },
      "Every kernel this CPU offers each mode, part by part.");
  M.def(
      "check_mode_kernel",
      [](Arg Info) {
        // The fields are read by attribute name, so the argument need not be a ModeKernelInfo; a
        // missing attribute raises AttributeError. Copying them to std::string here means the
        // comparisons below touch no Python object.
        const auto Mode = Info.attr("mode").cast<std::string>();
        const auto Part = Info.attr("part").cast<std::string>();
        const auto Kernel = Info.attr("kernel").cast<std::string>();
        // All three names must match. The entry handed on is the library's own K, not the caller's
        // object, whose constant-time field is not looked at.
        for (const Twofish::TModeKernelInfo& K : Twofish::OfferedModeKernels()) {
          if (K.Mode != Mode || K.Part != Part || K.Kernel != Kernel) continue;
          // The GIL is given up once the match is found, since the check works on K alone. Free
          // ends after the result is computed, so the GIL is held again when pybind11 turns the
          // bool into a Python object.
          const py::gil_scoped_release Free;
          return Twofish::CheckModeKernel(K);
        }
        return false;
      },
      py::arg("kernel"),
      "Runs the mode with that kernel for that part over known answers and messages of many lengths against "
      "the reference kernels. False when it gives other bytes, or when this CPU does not offer it.");
}

}  // namespace

void BindKernels(py::module_& M) {
  // KernelPolicyOf raises TypeError for anything but a KernelPolicy member, and does so before the
  // library is called, so a bad argument leaves the policy in force as it was.
  M.def(
      "set_kernel_policy", [](Arg P) { Twofish::SetKernelPolicy(KernelPolicyOf(P)); }, py::arg("policy"),
      "Sets the kernel policy for the whole process, from any thread at any time; each operation reads it once "
      "when it starts.");
  M.def(
      "kernel_policy", [] { return ToPython(Twofish::KernelPolicy()); }, "The kernel policy in force.");
  M.def(
      "kernel_in_use", [](Arg W) { return ToPython(Twofish::KernelInUse(KernelWorkOf(W))); },
      py::arg("work"), "The kernel that work of that kind runs under the policy in force.");
  M.def(
      "kernel_under",
      [](Arg P, Arg W) { return ToPython(Twofish::KernelUnder(KernelPolicyOf(P), KernelWorkOf(W))); },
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
      [](Arg Info) {
        // The two fields fail differently: an unknown name falls through to False below, while a
        // work that is not a KernelWork member raises TypeError here.
        const auto Name = Info.attr("name").cast<std::string>();
        const Twofish::TKernelWork Work = KernelWorkOf(Info.attr("work"));
        for (const Twofish::TKernelInfo& K : Twofish::OfferedKernels()) {
          if (K.Name != Name || K.Work != Work) continue;
          // Released for the check alone, as in check_mode_kernel; the loop before it still runs
          // with the GIL held.
          const py::gil_scoped_release Free;
          return Twofish::CheckKernel(K);
        }
        return false;
      },
      py::arg("kernel"),
      "Runs one offered kernel over published answers and a few thousand blocks or keys against the one-block "
      "reference. False when it gives other bytes, or when this CPU does not offer it.");
  BindModeKernels(M);
}

}  // namespace TwofishPy
