// The twofish command run in this process through its own entry point, over
// arguments, standard input and files that the input makes, in a temporary
// folder. The key always comes from a key file there, so nothing prompts and
// no environment variable is named; standard input, output and error are
// files of that folder for the length of a run. Every run must end with
// status 0, 1 or 2, leave no temporary file behind, and keep the process's
// core-dump setting. A successful encryption is decrypted again with the
// same options and must give its input back (less one final line break for
// --text).
#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "Scratch.h"
#include "Target.h"
#include "cli/Cli.h"

namespace Twofish::Fuzz {
namespace {

namespace fs = std::filesystem;

// The fuzzer's own standard error, kept before any run points it elsewhere.
int FuzzerErr = STDERR_FILENO;

// A broken check names the command lines that led to it.
void RequireRun(bool Holds, const char* What, const std::vector<std::vector<std::string>>& Runs) {
  if (!Holds) {
    for (const auto& Args : Runs) {
      std::string Line = "twofish";
      for (const auto& A : Args) Line += " '" + A + "'";
      Line += "\n";
      (void)!::write(FuzzerErr, Line.data(), Line.size());
    }
  }
  Require(Holds, What);
}

std::string PathOf(const char* Name) { return (Scratch() / Name).string(); }

// Points descriptor Fd at the file Name for the life of the object.
class TRedirect {
 public:
  TRedirect(int Fd, const std::string& Name, int Flags) : FFd(Fd), FSaved(::dup(Fd)) {
    const int To = ::open(Name.c_str(), Flags | O_CLOEXEC, 0600);
    Require(FSaved >= 0 && To >= 0, "descriptors for the run");
    ::dup2(To, Fd);
    ::close(To);
  }
  ~TRedirect() {
    ::dup2(FSaved, FFd);
    ::close(FSaved);
  }
  TRedirect(const TRedirect&) = delete;
  TRedirect& operator=(const TRedirect&) = delete;

 private:
  int FFd, FSaved;
};

struct TCoreSetting {
  rlimit Limit{};
  int Dumpable = 0;
  bool operator==(const TCoreSetting& O) const {
    return Limit.rlim_cur == O.Limit.rlim_cur && Limit.rlim_max == O.Limit.rlim_max && Dumpable == O.Dumpable;
  }
};

TCoreSetting CoreSetting() {
  TCoreSetting S;
  ::getrlimit(RLIMIT_CORE, &S.Limit);
  S.Dumpable = ::prctl(PR_GET_DUMPABLE);
  return S;
}

void RequireNoTemporaries() {
  for (const auto& E : fs::recursive_directory_iterator(Scratch()))
    Require(E.path().filename().string().rfind(".twofish-", 0) != 0, "no temporary file left behind");
}

// Runs the command with Args, Stdin as its standard input; gives its status
// and what it wrote to standard output.
int Command(const std::vector<std::string>& Args, const std::string& Stdin, std::string& Stdout) {
  WriteWhole(PathOf("stdin"), Stdin);
  std::vector<std::string> Words{"twofish"};
  Words.insert(Words.end(), Args.begin(), Args.end());
  std::vector<char*> Argv;
  for (auto& W : Words) Argv.push_back(W.data());
  Argv.push_back(nullptr);
  const TCoreSetting Before = CoreSetting();
  const TKernelPolicy Policy = KernelPolicy();
  std::cout.flush();
  std::fflush(nullptr);
  int Status = 0;
  {
    const TRedirect In(STDIN_FILENO, PathOf("stdin"), O_RDONLY);
    const TRedirect Out(STDOUT_FILENO, PathOf("stdout"), O_WRONLY | O_CREAT | O_TRUNC);
    const TRedirect Err(STDERR_FILENO, PathOf("stderr"), O_WRONLY | O_CREAT | O_TRUNC);
    Status = Cli::Run(static_cast<int>(Words.size()), Argv.data(), Cli::TKeyPrompt::Never);
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
  }
  Require(Status == 0 || Status == 1 || Status == 2, "exit status 0, 1 or 2");
  Require(CoreSetting() == Before, "the core-dump setting is left alone");
  Require(KernelPolicy() == Policy, "the kernel policy is left as it was");
  RequireNoTemporaries();
  Stdout = ReadWhole(PathOf("stdout"));
  return Status;
}

// A token of the input's choosing, made to start with '-' (and not to be "-"
// or "--") so that it never names a file, and never one that names an
// environment variable.
std::string RawOption(TFuzzInput& In) {
  std::string T = "-" + In.Bytes(In.Byte() % 12);
  if (T.find("env") != std::string::npos || T == "-" || T == "--") T = "-?";
  return T;
}

std::string HexOf(const std::string& Bytes) {
  static const char D[] = "0123456789abcdef";
  std::string Out;
  for (const unsigned char C : Bytes) Out += {D[C >> 4], D[C & 15]};
  return Out;
}

// What an option set says about the cipher, to repeat it for the way back.
struct TCipherArgs {
  std::vector<std::string> Args;
  bool Text = false;
};

TCipherArgs CipherArgs(TFuzzInput& In) {
  TCipherArgs C;
  const std::uint8_t Bits = In.Byte();
  static const char* Modes[] = {"ecb", "cbc", "cfb", "ofb"};
  if (Bits & 1) C.Args.insert(C.Args.end(), {"--mode", Modes[In.Byte() % 4]});
  if (Bits & 2) C.Args.insert(C.Args.end(), {"--key-size", std::to_string(128 + 64 * (In.Byte() % 3))});
  // The key file almost always; without it the command refuses, since
  // standard input is no terminal.
  if ((Bits & 4) == 0 || In.Byte() != 0) C.Args.insert(C.Args.end(), {"--key-file", PathOf("key")});
  if (Bits & 8) C.Args.push_back("--key-hex");
  switch ((Bits >> 4) & 3) {
    case 1: C.Args.insert(C.Args.end(), {"--iv", HexOf(In.Bytes(In.Byte() % 4 == 0 ? In.Byte() % 20 : 16))}); break;
    case 2: C.Args.insert(C.Args.end(), {"--iv-file", PathOf("iv")}); break;
    case 3: C.Args.insert(C.Args.end(), {"--iv", In.Bytes(In.Byte() % 40)}); break;  // any text
    default: break;
  }
  if (Bits & 64) C.Args.push_back("--iv-any-length");
  if (Bits & 128) {
    C.Args.push_back("--text");
    C.Text = true;
  }
  return C;
}

std::string LessLineBreak(std::string S) {
  if (!S.empty() && S.back() == '\n') {
    S.pop_back();
    if (!S.empty() && S.back() == '\r') S.pop_back();
  }
  return S;
}

}  // namespace

void Check(TFuzzInput& In) {
  std::error_code Ignored;
  for (const char* Name : {"in", "out", "back", "old", "key", "iv", "cipher"}) fs::remove(PathOf(Name), Ignored);
  fs::create_directories(Scratch() / "dir");

  const std::uint8_t Shape = In.Byte();
  std::string Key = In.Bytes(1 + In.Byte() % 40);
  if (Shape & 1) Key = HexOf(Key);
  if (Shape & 2) Key += '\n';
  WriteWhole(PathOf("key"), Key);
  WriteWhole(PathOf("iv"), In.Bytes(In.Byte() % 8 == 0 ? In.Byte() % 24 : 16));
  WriteWhole(PathOf("old"), "an earlier file");

  // The subcommand, or the version, or nothing; the kernel policy before it.
  static const char* Subcommands[] = {"encrypt", "decrypt", "mac",      "encode",    "decode", "encrypt",
                                      "decrypt", "encrypt", "selftest", "--version", ""};
  static const char* Policies[] = {"default", "constant-time", "fastest", "slowest"};
  std::vector<std::string> Args;
  const std::uint8_t Pick = In.Byte();
  if (Pick & 0x80) Args.insert(Args.end(), {"--kernels", Policies[Pick >> 5 & 3]});
  const std::string Sub = Subcommands[(Pick & 0x7F) % 11];
  if (!Sub.empty()) Args.push_back(Sub);
  const TCipherArgs Cipher = CipherArgs(In);
  if (Sub == "encrypt" || Sub == "decrypt" || Sub == "mac") Args.insert(Args.end(), Cipher.Args.begin(), Cipher.Args.end());
  const std::uint8_t Flags = In.Byte();
  if (Flags & 1) Args.push_back("--force");
  if (Flags & 2) Args.push_back("--quiet");
  if (Flags & 4) Args.push_back("--no-pad-check");
  if (Flags & 8) Args.insert(Args.end(), {"--expect", HexOf(In.Bytes(16))});
  if (Flags & 16) Args.push_back(RawOption(In));

  // Input and output among the folder's names, standard input and output,
  // a folder, a missing one and the null device.
  static const char* Inputs[] = {"in", "-", "missing", "dir", "/dev/null", "in"};
  static const char* Outputs[] = {"out", "-", "dir/none/out", "/dev/null", "in", "old", "out", "dir"};
  const auto Name = [](const char* N) { return N[0] == '/' || N[0] == '-' ? std::string(N) : PathOf(N); };
  const std::string InputName = Name(Inputs[In.Byte() % 6]);
  const std::string OutputName = Name(Outputs[In.Byte() % 8]);
  const std::uint8_t Places = In.Byte() % 3;
  if (Places >= 1) Args.push_back(InputName);
  if (Places >= 2) Args.push_back(OutputName);

  const std::string Data = In.Rest();
  const bool DataInFile = (Flags & 32) == 0;
  if (DataInFile) WriteWhole(PathOf("in"), Data);
  const std::string Stdin = DataInFile ? std::string() : Data;

  std::string Stdout;
  const int Status = Command(Args, Stdin, Stdout);
  // A raw option may ask for help, which succeeds without encrypting.
  if (Sub != "encrypt" || Status != 0 || (Flags & 16)) return;

  // The way back, with the same cipher options.
  const bool FromFile = Places >= 1 && InputName == PathOf("in");
  const bool FromStdin = Places == 0 || InputName == "-";
  const bool ToFile = Places >= 2 && OutputName == PathOf("out");
  const bool ToStdout = Places < 2 || OutputName == "-";
  if (!(FromFile || FromStdin) || !(ToFile || ToStdout)) return;
  const std::string Plain = FromFile ? ReadWhole(PathOf("in")) : Stdin;
  if (ToStdout) WriteWhole(PathOf("cipher"), Stdout);
  std::vector<std::string> Back{"decrypt"};
  Back.insert(Back.end(), Cipher.Args.begin(), Cipher.Args.end());
  Back.insert(Back.end(), {ToFile ? PathOf("out") : PathOf("cipher"), PathOf("back")});
  std::string Ignore;
  RequireRun(Command(Back, "", Ignore) == 0, "what encrypt wrote decrypts", {Args, Back});
  RequireRun(ReadWhole(PathOf("back")) == (Cipher.Text ? LessLineBreak(Plain) : Plain), "and gives the input back",
             {Args, Back});
}

}  // namespace Twofish::Fuzz

// Sanitizer reports go to the fuzzer's own standard error, not to the file
// that stands for the command's during a run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Twofish::Fuzz::FuzzerErr = ::dup(STDERR_FILENO);
  __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(Twofish::Fuzz::FuzzerErr)));
  return 0;
}
