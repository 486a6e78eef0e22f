// The kernel policy on the command line: the option that sets it, and the
// lines that say what runs.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace Twofish::Cli {

// --kernels POLICY, set as soon as it is read, so that --version after it
// reports that policy.
void AddKernelOption(CLI::App& App);

// The policy in force and the kernel of each kind of work, one line each;
// then ModeLines.
std::string KernelLines();

// The kernels each mode beyond the component runs on, one line a mode.
std::string ModeLines();

}  // namespace Twofish::Cli
