/*
 * Sets the process-wide kernel policy from a name on the command line and describes what runs
 * under it. The option's callback hands the policy to the library; KernelLines and ModeLines keep
 * no state here and ask the library on each call, so their text follows the policy in force at
 * that moment.
 */
#include "cli/commands/KernelOption.h"

#include <string_view>
#include <vector>

#include <twofish/Twofish.h>

namespace Twofish::Cli {
namespace {

constexpr const char* Help =
    "Which kernels run: default (constant time where the CPU has a vector kernel for it), constant-time "
    "(constant time for every kind of work the CPU can), fastest. Give it before the subcommand.";

// What each kind of work covers, as a user meets it.
const char* Covers(TKernelWork Work) {
  switch (Work) {
    case TKernelWork::Independent: return "ECB, CBC and CFB decryption";
    case TKernelWork::Chained: return "CBC and CFB encryption, OFB, single blocks, MAC";
    // KeySetup lands here; the null makes KernelLines leave out the brackets.
    default: return nullptr;
  }
}

}  // namespace

void AddKernelOption(CLI::App& App) {
  App.add_option_function<std::string>(
         "--kernels",
         [](const std::string& Name) {
           TKernelPolicy Policy{};
           // An unknown name throws before SetKernelPolicy, so the policy in force stays as it
           // was.
           if (!PolicyFromName(Name, Policy)) throw CLI::ValidationError("--kernels", "no such policy: " + Name);
           SetKernelPolicy(Policy);
         },
         Help)
      ->type_name("POLICY")
      ->trigger_on_parse();
}

std::string KernelLines() {
  std::string Text = "kernel policy: " + std::string(PolicyName(KernelPolicy()));
  for (const TKernelWork Work : {TKernelWork::Independent, TKernelWork::Chained, TKernelWork::KeySetup}) {
    const TKernelInfo Kernel = KernelInUse(Work);
    Text += "\n  " + std::string(WorkName(Work));
    if (const char* What = Covers(Work)) Text += std::string(" (") + What + ")";
    Text += ": " + std::string(Kernel.Name);
    Text += Kernel.ConstantTime ? ", constant time" : ", not constant time";
  }
  return Text + "\n" + ModeLines();
}

// One line a mode: the kernel of each of its parts, and whether all of them
// are constant time.
std::string ModeLines() {
  std::string Text = "modes:";
  const std::vector<TModeKernelInfo> Kernels = ModeKernelsInUse();
  // The inner loop alone advances i, by at least one, since the first entry matches its own Mode.
  // Entries of one mode must be adjacent: modes A, A, B give two lines, but A, B, A would give
  // three.
  for (std::size_t i = 0; i < Kernels.size();) {
    const std::string_view Mode = Kernels[i].Mode;
    Text += "\n  " + std::string(Mode) + ": ";
    bool ConstantTime = true;
    for (bool First = true; i < Kernels.size() && Kernels[i].Mode == Mode; ++i, First = false) {
      Text += (First ? "" : ", ") + std::string(Kernels[i].Kernel) + " (" + std::string(Kernels[i].Part) + ")";
      // One part that is not constant time settles it for the whole mode.
      ConstantTime = ConstantTime && Kernels[i].ConstantTime;
    }
    Text += ConstantTime ? ", constant time" : ", not constant time";
  }
  return Text;
}

}  // namespace Twofish::Cli
