/*
 * Turns the arguments into a TOptions, or into an exit status when there is nothing to run. The
 * parser writes plain values straight into TOptions and those that need converting into TRaw; once
 * parsing has succeeded and the subcommand is known, Finish converts the raw ones. Help, version
 * and parse errors end in an empty result with the status set, while a bad IV or MAC value, or an
 * IV file that can't be read, throws to the caller.
 */
#include "CommandLine.h"

#include <cctype>
#include <cerrno>
#include <iostream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include "Errors.h"
#include "Hex.h"
#include "Version.h"

namespace Twofish::Cli {

namespace {

constexpr const char* About =
    "Encrypts and decrypts with the Twofish block cipher, byte for byte as the\n"
    "TTwofish component does: files it writes are read by applications that use\n"
    "the component, and the other way round.";

// Shown by both encrypt and decrypt. The defaults it names are set in TRaw and must be changed
// together with it.
constexpr const char* CryptFooter =
    "Defaults are those of a new component: --mode ecb, --key-size 128.\n"
    "ECB encrypts equal 16-byte blocks to equal blocks, so patterns in the data\n"
    "show through; a chained mode (cbc, cfb or ofb) with a fresh random IV for\n"
    "each message hides them. The IV is not secret: keep it with the message.\n"
    "\n"
    "The key (1 to 156 bytes) never comes from the command line, where other\n"
    "users of the machine can read it: --key-file FILE (its first line) or\n"
    "--key-env NAME, or else it is asked for on the terminal, twice when\n"
    "encrypting. --key-hex reads it as hexadecimal digits, for a binary key.\n"
    "\n"
    "The ciphertext holds no header, IV or MAC, so a wrong key, IV or mode is\n"
    "not reliably detected: mostly it just gives wrong output. Use 'twofish mac'\n"
    "to check integrity. Output to a file appears only when the run succeeds.";

constexpr const char* MacFooter =
    "The MAC is the last block of the input encrypted in CBC from the IV, the\n"
    "same that the component's CBCMACString gives. Send it with the message;\n"
    "the receiver recomputes it with the same key and IV and compares.";

// What the parser fills in before it is turned into TOptions.
struct TRaw {
  std::string Mode = "ecb";
  int KeyBits = 128;
  std::string IVHex;
  std::string IVFile;
  // Empty means that the option was not given; the same holds for IVHex and IVFile.
  std::string Expect;
};

// Lower-cases first, because the check in AddMode ignores case and so accepts "CBC" too. That
// check admits four names only, so the final return is reached just for "ecb". The cast to
// unsigned char is needed since tolower is undefined for negative values other than EOF.
TCipherMode ModeOf(std::string Name) {
  for (auto& C : Name) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  if (Name == "cbc") return TCipherMode::CBC;
  if (Name == "cfb") return TCipherMode::CFB;
  if (Name == "ofb") return TCipherMode::OFB;
  return TCipherMode::ECB;
}

// The check on --key-size has already refused other numbers, so the last return stands for 128.
TKeySize KeySizeOf(int Bits) {
  if (Bits == 192) return TKeySize::Med192;
  if (Bits == 256) return TKeySize::Large256;
  return TKeySize::Small128;
}

// The IV file holds the IV's bytes as they are; the component folds any
// length onto its 16 bytes.
std::vector<std::uint8_t> ReadIVFile(const std::string& Path) {
  constexpr std::size_t Limit = 4096;
  const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) ThrowSystemError("cannot read IV file '" + Path + "'", errno);
  // One byte more than the limit tells a full file from one too large. A file of 4096 bytes leaves
  // a byte of room, the next read returns 0 and the file is accepted; one of 5000 fills all 4097
  // and is refused below. An endless source such as a device stops there too.
  std::vector<std::uint8_t> Bytes(Limit + 1);
  std::size_t Have = 0;
  for (;;) {
    const ssize_t N = read(Fd, Bytes.data() + Have, Bytes.size() - Have);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) {
      // Saved first, because close may change errno.
      const int Error = errno;
      close(Fd);
      ThrowSystemError("cannot read IV file '" + Path + "'", Error);
    }
    // Have advances only when something was read, and a short read just goes round again, as
    // happens with a pipe.
    if (N == 0 || (Have += static_cast<std::size_t>(N)) == Bytes.size()) break;
  }
  close(Fd);
  if (Have > Limit) throw EUsage("IV file '" + Path + "' is larger than 4096 bytes");
  // Cuts the buffer to what was read; an empty file gives an empty vector.
  Bytes.resize(Have);
  return Bytes;
}

// A name without dashes makes a positional argument. Positionals are filled in the order they are
// added, so this must come before AddOutput.
void AddInput(CLI::App& Sub, TOptions& Options) {
  Sub.add_option("INPUT", Options.Input, "File to read, or - for standard input (the default)")->type_name("FILE");
}

void AddOutput(CLI::App& Sub, TOptions& Options) {
  Sub.add_option("OUTPUT", Options.Output, "File to write, or - for standard output (the default)")->type_name("FILE");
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
  // Giving both is a parse error, so at most one key source is set; the two IV options below are
  // tied in the same way.
  File->excludes(Env);
  Sub.add_flag("--key-hex", Options.Key.Hex, "The key is written as hexadecimal digits (a binary key)");
  auto* IV = Sub.add_option("--iv", Raw.IVHex, "The IV as hexadecimal digits (16 bytes = 32 digits)")
                 ->type_name("HEX");
  auto* IVFile = Sub.add_option("--iv-file", Raw.IVFile, "Read the IV's bytes from FILE")->type_name("FILE");
  IV->excludes(IVFile);
}

void AddMode(CLI::App& Sub, TRaw& Raw) {
  Sub.add_option("-m,--mode", Raw.Mode, "Chaining mode: ecb, cbc, cfb or ofb (default ecb)")
      ->type_name("MODE")
      ->check(CLI::IsMember({"ecb", "cbc", "cfb", "ofb"}, CLI::ignore_case));
}

// encrypt and decrypt bind their options to the same Options and Raw. They can't disturb each
// other, since one run accepts a single subcommand.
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
  Sub->footer(CryptFooter);
  return Sub;
}

// Offers no mode and no output file: Finish sets CBC.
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

// Needs Options.Command to be set already, because the mode depends on it.
void Finish(TOptions& Options, const TRaw& Raw) {
  Options.Mode = ModeOf(Raw.Mode);
  Options.KeySize = KeySizeOf(Raw.KeyBits);
  // Overrides the "ecb" that Raw.Mode still holds, as mac has no --mode option.
  if (Options.Command == TCommand::Mac) Options.Mode = TCipherMode::CBC;
  if (!Raw.IVHex.empty()) {
    Options.IV = ParseHex(Raw.IVHex);
    if (!Options.IV) throw EUsage("--iv: not an even number of hexadecimal digits");
  } else if (!Raw.IVFile.empty()) {
    Options.IV = ReadIVFile(Raw.IVFile);
  }
  if (!Raw.Expect.empty()) {
    Options.Expect = ParseHex(Raw.Expect);
    // Valid digits are not enough: 30 of them parse to 15 bytes and are refused here.
    if (!Options.Expect || Options.Expect->size() != 16) throw EUsage("--expect: not a MAC of 32 hexadecimal digits");
  }
}

// Passed to the parser as a function, so the component is constructed only when --version is asked
// for.
std::string VersionText() {
  const TTwofish Cipher;
  return std::string("twofish ") + LibraryVersion + " (TTwofish component " + Cipher.GetVersion() + ")";
}

}  // namespace

// On success ExitStatus is left untouched; it has a meaning only when the result is empty.
std::optional<TOptions> ParseCommandLine(int Argc, char** Argv, int& ExitStatus) {
  TOptions Options;
  TRaw Raw;
  // Declared after Options and Raw because its options hold references to them.
  CLI::App App(About, "twofish");
  App.set_version_flag("--version", VersionText, "Print the version and exit");
  App.require_subcommand(1);
  App.footer(
      "'twofish SUBCOMMAND --help' tells more. Exit status: 0 done, 1 failed, 2 wrong usage.\n"
      "A wrong key or IV is not detected by the format; 'twofish mac' checks integrity.");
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
    // CLI11 also reports --help and --version by throwing, with code 0, and prints them to
    // standard output. Its real errors carry codes of their own, such as 106 for a missing
    // required argument, which all become 2 here.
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
