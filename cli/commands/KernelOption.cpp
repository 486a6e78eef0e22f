#include "cli/commands/KernelOption.h"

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
    default: return nullptr;
  }
}

}  // namespace

void AddKernelOption(CLI::App& App) {
  App.add_option_function<std::string>(
         "--kernels",
         [](const std::string& Name) {
           TKernelPolicy Policy{};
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
  return Text;
}

}  // namespace Twofish::Cli
