#include "cli/commands/CommandLine.h"

#include <cctype>
#include <cerrno>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include "cli/Failures.h"
#include "cli/commands/HexInput.h"
#include "cli/commands/KernelOption.h"
#include "cli/commands/Version.h"

namespace Twofish::Cli {

namespace {

constexpr const char* About =
    "Encrypts and decrypts with the Twofish block cipher, byte for byte as the\n"
    "TTwofish component does: files it writes are read by applications that use\n"
    "the component, and the other way round.";

constexpr const char* CryptFooter =
    "Defaults are those of a new component: --mode ecb, --key-size 128.\n"
    "ECB encrypts equal 16-byte blocks to equal blocks, so patterns in the data\n"
    "show through; a chained mode (cbc, cfb or ofb) with a fresh random IV for\n"
    "each message hides them. The IV is not secret: keep it with the message.\n"
    "It is exactly 16 bytes: --iv takes 32 hexadecimal digits, --iv-file a file\n"
    "of 16 bytes.\n"
    "\n"
    "The key (1 to 156 bytes) never comes from the command line, where other\n"
    "users of the machine can read it: --key-file FILE (its first line) or\n"
    "--key-env NAME (whose value is then blanked), or else it is asked for on\n"
    "the terminal, twice when encrypting. --key-hex reads it as hexadecimal\n"
    "digits, for a binary key.\n"
    "\n"
    "The ciphertext holds no header, IV or MAC. Decryption checks the pad at the\n"
    "end (1 to 16 bytes, each holding the count) and fails when it is not\n"
    "valid, as for about 255 in 256 wrong keys or modes; nothing is written to\n"
    "a file then, and the last piece is held back from a pipe or device. A\n"
    "wrong IV shows only in OFB: in CBC and CFB it garbles the first block\n"
    "alone. A pad that passes proves nothing more, and changed data before the\n"
    "last block is not seen at all: use 'twofish mac', with a key of its own,\n"
    "to check integrity. Output to a file appears only when the run succeeds.";

constexpr const char* MacFooter =
    "The MAC is the last block of the input encrypted in CBC from the IV, the\n"
    "same that the component's CBCMACString gives. Send it with the message;\n"
    "the receiver recomputes it with the same key and IV and compares.\n"
    "\n"
    "It protects only when all of these hold:\n"
    "- its key is used for nothing else. With the key and IV of 'encrypt\n"
    "  --mode cbc' the MAC is simply the last ciphertext block, so anyone can\n"
    "  change the rest of the ciphertext and the MAC still matches;\n"
    "- the length of the input is fixed, or agreed beforehand. For messages of\n"
    "  varying length, CBC-MAC can be forged: from the MACs of two messages one\n"
    "  can make a longer message that has a valid MAC without the key;\n"
    "- the IV is fixed (all zero, say), since a chosen IV changes the first\n"
    "  block at will.\n"
    "Otherwise use a MAC made for the purpose, such as HMAC.";

// What the parser fills in before it is turned into TOptions.
struct TRaw {
  std::string Mode = "ecb";
  int KeyBits = 128;
  std::optional<std::string> IVHex;
  std::optional<std::string> IVFile;
  bool IVAnyLength = false;
  std::string Expect;
};

TCipherMode ModeOf(std::string Name) {
  for (auto& C : Name) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  if (Name == "cbc") return TCipherMode::CBC;
  if (Name == "cfb") return TCipherMode::CFB;
  if (Name == "ofb") return TCipherMode::OFB;
  return TCipherMode::ECB;
}

TKeySize KeySizeOf(int Bits) {
  if (Bits == 192) return TKeySize::Med192;
  if (Bits == 256) return TKeySize::Large256;
  return TKeySize::Small128;
}

constexpr std::size_t IVSize = 16;

bool LooksLikeHexText(const std::vector<std::uint8_t>& Bytes) {
  std::string_view Text(reinterpret_cast<const char*>(Bytes.data()), Bytes.size());
  if (!Text.empty() && Text.back() == '\n') Text.remove_suffix(1);
  if (!Text.empty() && Text.back() == '\r') Text.remove_suffix(1);
  return !Text.empty() && CheckHex(Text).Fault == THexFault::None;
}

// The IV file holds the IV's bytes as they are. With AnyLength the component
// folds any length onto its 16 bytes.
std::vector<std::uint8_t> ReadIVFile(const std::string& Path, bool AnyLength) {
  constexpr std::size_t Limit = 4096;
  if (Path.empty()) throw EUsage("--iv-file: the file name is empty");
  const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) ThrowSystemError("cannot read IV file '" + Path + "'", errno);
  std::vector<std::uint8_t> Bytes(Limit + 1);
  std::size_t Have = 0;
  for (;;) {
    const ssize_t N = read(Fd, Bytes.data() + Have, Bytes.size() - Have);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) {
      const int Error = errno;
      close(Fd);
      ThrowSystemError("cannot read IV file '" + Path + "'", Error);
    }
    if (N == 0 || (Have += static_cast<std::size_t>(N)) == Bytes.size()) break;
  }
  close(Fd);
  if (Have > Limit) throw EUsage("--iv-file: '" + Path + "' is larger than 4096 bytes");
  Bytes.resize(Have);
  if (AnyLength || Have == IVSize) return Bytes;
  std::string Message = "--iv-file: '" + Path + "' holds " + std::to_string(Have) +
                        " bytes; an IV file holds the IV's 16 bytes as they are";
  if (LooksLikeHexText(Bytes)) Message += " (it looks like hexadecimal text: give that text with --iv)";
  throw EUsage(Message + "; --iv-any-length takes other lengths");
}

std::vector<std::uint8_t> ParseIV(const std::string& Text, bool AnyLength) {
  const THexCheck Check = CheckHex(Text);
  if (Check.Fault == THexFault::NotDigit)
    throw EUsage("--iv: '" + std::string(1, Text[Check.Position]) + "' at position " +
                 std::to_string(Check.Position + 1) + " is not a hexadecimal digit");
  if (Check.Fault == THexFault::OddCount)
    throw EUsage("--iv: an odd number of hexadecimal digits (" + std::to_string(Text.size()) + ")");
  if (!AnyLength && Text.size() != 2 * IVSize)
    throw EUsage("--iv: " + std::to_string(Text.size()) +
                 " hexadecimal digits; an IV is 16 bytes, 32 digits (--iv-any-length takes other lengths)");
  return *ParseHex(Text);
}

void AddInput(CLI::App& Sub, TOptions& Options) {
  Sub.add_option("INPUT", Options.Input, "File to read, or - for standard input (the default)")->type_name("FILE");
}

void AddOutput(CLI::App& Sub, TOptions& Options) {
  Sub.add_option("OUTPUT", Options.Output,
                 "File to write, or - for standard output (the default). A FIFO or a device\n"
                 "such as /dev/null is written in place; a link stands for the file it names")
      ->type_name("FILE");
  Sub.add_flag("-f,--force", Options.Force, "Replace an existing output file");
}

void AddKey(CLI::App& Sub, TOptions& Options, TRaw& Raw) {
  Sub.add_option("--key-size", Raw.KeyBits, "Key size in bits: 128, 192 or 256 (default 128)")
      ->type_name("BITS")
      ->check(CLI::IsMember({128, 192, 256}));
  auto* File = Sub.add_option("--key-file", Options.Key.File, "Read the key from the first line of FILE")
                   ->type_name("FILE");
  auto* Env = Sub.add_option("--key-env", Options.Key.Env, "Read the key from environment variable NAME")
                  ->type_name("NAME");
  File->excludes(Env);
  Sub.add_flag("--key-hex", Options.Key.Hex, "The key is written as hexadecimal digits (a binary key)");
  // Given, even as an empty text, is not the same as left out.
  auto* IV = Sub.add_option_function<std::string>(
                    "--iv", [&Raw](const std::string& Text) { Raw.IVHex = Text; },
                    "The IV as exactly 32 hexadecimal digits (16 bytes)")
                 ->type_name("HEX");
  auto* IVFile = Sub.add_option_function<std::string>(
                        "--iv-file", [&Raw](const std::string& Path) { Raw.IVFile = Path; },
                        "Read the IV from FILE, which holds its 16 bytes as they are")
                     ->type_name("FILE");
  IV->excludes(IVFile);
  Sub.add_flag("--iv-any-length", Raw.IVAnyLength,
               "Take an IV of another length than 16 bytes and let the component zero-extend\n"
               "a shorter one or fold a longer one onto 16 bytes");
}

void AddMode(CLI::App& Sub, TRaw& Raw) {
  Sub.add_option("-m,--mode", Raw.Mode, "Chaining mode: ecb, cbc, cfb or ofb (default ecb)")
      ->type_name("MODE")
      ->check(CLI::IsMember({"ecb", "cbc", "cfb", "ofb"}, CLI::ignore_case));
}

CLI::App* AddCrypt(CLI::App& App, const char* Name, const char* Help, TOptions& Options, TRaw& Raw) {
  auto* Sub = App.add_subcommand(Name, Help);
  AddInput(*Sub, Options);
  AddOutput(*Sub, Options);
  AddMode(*Sub, Raw);
  AddKey(*Sub, Options, Raw);
  Sub->add_flag("-t,--text", Options.Text,
                "Take the input as one string, as EncryptString and DecryptString do, with the\n"
                "ciphertext in its printable text form; a line break at the end is not part of it");
  Sub->add_flag("-q,--quiet", Options.Quiet, "No progress line");
  if (std::string_view(Name) == "decrypt")
    Sub->add_flag("--no-pad-check", [&Options](std::int64_t) { Options.PadCheck = false; },
                  "Do not check the pad at the end: for data padded otherwise than with\n"
                  "1 to 16 bytes each holding the count. A wrong key, IV or mode then\n"
                  "gives wrong output without an error");
  Sub->footer(CryptFooter);
  return Sub;
}

CLI::App* AddMac(CLI::App& App, TOptions& Options, TRaw& Raw) {
  auto* Sub = App.add_subcommand("mac", "Print the CBC-MAC of the input as 32 hexadecimal digits");
  AddInput(*Sub, Options);
  AddKey(*Sub, Options, Raw);
  Sub->add_option("--expect", Raw.Expect, "Compare with this MAC instead of printing it; exit 1 if it differs")
      ->type_name("HEX");
  Sub->add_flag("-q,--quiet", Options.Quiet, "No progress line");
  Sub->footer(MacFooter);
  return Sub;
}

CLI::App* AddCodec(CLI::App& App, const char* Name, const char* Help, TOptions& Options) {
  auto* Sub = App.add_subcommand(Name, Help);
  AddInput(*Sub, Options);
  AddOutput(*Sub, Options);
  return Sub;
}

void Finish(TOptions& Options, const TRaw& Raw) {
  // An empty name is a mistake (an unset variable, say), not standard input.
  if (Options.Input.empty()) throw EUsage("INPUT is an empty name: give a file, or - for standard input");
  if (Options.Output.empty()) throw EUsage("OUTPUT is an empty name: give a file, or - for standard output");
  Options.Mode = ModeOf(Raw.Mode);
  Options.KeySize = KeySizeOf(Raw.KeyBits);
  if (Options.Command == TCommand::Mac) Options.Mode = TCipherMode::CBC;
  if (Raw.IVHex)
    Options.IV = ParseIV(*Raw.IVHex, Raw.IVAnyLength);
  else if (Raw.IVFile)
    Options.IV = ReadIVFile(*Raw.IVFile, Raw.IVAnyLength);
  if (!Raw.Expect.empty()) {
    Options.Expect = ParseHex(Raw.Expect);
    if (!Options.Expect || Options.Expect->size() != 16) throw EUsage("--expect: not a MAC of 32 hexadecimal digits");
  }
}

std::string VersionText() {
  const TTwofish Cipher;
  return std::string("twofish ") + LibraryVersion + " (TTwofish component " + Cipher.GetVersion() + ")\n" +
         KernelLines();
}

}  // namespace

std::optional<TOptions> ParseCommandLine(int Argc, char** Argv, int& ExitStatus) {
  TOptions Options;
  TRaw Raw;
  CLI::App App(About, "twofish");
  App.set_version_flag("--version", VersionText, "Print the version and the kernels in use, and exit");
  AddKernelOption(App);
  App.require_subcommand(1);
  App.footer(
      "'twofish SUBCOMMAND --help' tells more. Exit status: 0 done, 1 failed, 2 wrong usage.\n"
      "Decryption checks the pad, which catches most wrong keys; it is no integrity check.");
  App.failure_message([](const CLI::App*, const CLI::Error& E) { return std::string("twofish: ") + E.what() + "\n"; });

  const std::pair<CLI::App*, TCommand> Subs[] = {
      {AddCrypt(App, "encrypt", "Encrypt INPUT into OUTPUT", Options, Raw), TCommand::Encrypt},
      {AddCrypt(App, "decrypt", "Decrypt INPUT into OUTPUT", Options, Raw), TCommand::Decrypt},
      {AddMac(App, Options, Raw), TCommand::Mac},
      {AddCodec(App, "encode", "Write INPUT in the component's printable text form", Options), TCommand::Encode},
      {AddCodec(App, "decode", "Turn the printable text form back into bytes", Options), TCommand::Decode},
      {App.add_subcommand("selftest", "Check the cipher against published values and round trips"),
       TCommand::SelfTest},
  };
  // Bare "twofish" is someone finding out what it does: the usage, on the
  // error stream since nothing was done.
  if (Argc <= 1) {
    std::cerr << App.help();
    ExitStatus = 2;
    return std::nullopt;
  }
  try {
    App.parse(Argc, Argv);
  } catch (const CLI::ParseError& E) {
    const int Status = App.exit(E, std::cout, std::cerr);
    ExitStatus = Status == 0 ? 0 : 2;
    return std::nullopt;
  }
  for (const auto& [Sub, Command] : Subs)
    if (Sub->parsed()) Options.Command = Command;
  Finish(Options, Raw);
  return Options;
}

}  // namespace Twofish::Cli
