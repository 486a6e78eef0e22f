/*
 * Declares three subcommands to CLI11 and binds their options to fields of the caller's TOptions.
 * Nothing is read here: the fields are filled when App parses, so Options has to outlive that
 * parse. The secret and thread options of seal and open come from two shared helpers, and rules
 * about which options may meet are given to the parser, so a bad mix is refused before a command
 * runs.
 */
#include "cli/seal/CommandLine.h"

#include <string>

#include <CLI/CLI.hpp>

#include "cli/commands/CommandLine.h"
#include "cli/seal/Pipeline.h"

namespace Twofish::Cli::Seal {

namespace {

// The chunk size in this text is ChunkSize written out by hand; it does not follow the constant
// when that changes.
constexpr const char* SealFooter =
    "A sealed file holds everything open needs but the secret: a header (the\n"
    "Argon2id parameters and salt for a passphrase, or the key file's id, and a\n"
    "random nonce, under an HMAC), then the data in chunks of 64 KiB, each\n"
    "encrypted and authenticated with Twofish in GCM. open refuses a file in\n"
    "which any byte was changed, chunks were moved, or the end was cut off or\n"
    "added to.\n"
    "\n"
    "The secret never comes from the command line: --key-file FILE, a key made\n"
    "by 'twofish keygen' (the fastest); or a passphrase, stretched by Argon2id,\n"
    "from --passphrase-file FILE (its first line), --passphrase-env NAME (then\n"
    "blanked), or else asked twice on the terminal. Output to a file appears\n"
    "only when the run succeeds.";

// The limits named here are MaxPasses and MaxMemoryKiB (4 * 1024 * 1024 KiB is 4 GiB) in words;
// CheckWork's messages spell them out too, so all three places change together.
constexpr const char* OpenFooter =
    "Every parameter is read from the file; only the secret is asked for: the\n"
    "--key-file it was sealed with, or its passphrase (--passphrase-file,\n"
    "--passphrase-env, or asked once on the terminal). A file whose Argon2id\n"
    "parameters exceed 64 passes or 4 GiB is refused before anything is spent\n"
    "on it, unless --max-work.\n"
    "\n"
    "Nothing is written to a file unless every chunk is intact. To a pipe or\n"
    "standard output the chunks go out as they are checked: the chunks before a\n"
    "bad one are written, nothing from it on, the exit status is 1, and the\n"
    "message says how many bytes were written and are good.";

// Hands the key file option back through KeyFile, so that a caller can make options that only
// matter for a passphrase exclude it.
void AddSecret(CLI::App& Sub, TSealOptions& Seal, const char* KeyFileHelp, CLI::Option*& KeyFile) {
  KeyFile = Sub.add_option("--key-file", Seal.KeyFile, KeyFileHelp)->type_name("FILE");
  auto* File = Sub.add_option("--passphrase-file", Seal.PassphraseFile,
                              "Read the passphrase from the first line of FILE (LF or CRLF ends it)")
                   ->type_name("FILE");
  auto* Env = Sub.add_option("--passphrase-env", Seal.PassphraseEnv,
                             "Read the passphrase from environment variable NAME, then blank it")
                  ->type_name("NAME");
  // CLI11 records an exclusion on both options, so these three calls cover every pair of the three
  // sources. Naming none of them is no error: the passphrase is then asked for.
  KeyFile->excludes(File)->excludes(Env);
  File->excludes(Env);
}

void AddJobs(CLI::App& Sub, TSealOptions& Seal) {
  // The check refuses 0 and negative numbers but sets no upper bound, so a number above MaxThreads
  // still parses.
  Sub.add_option("-j,--jobs", Seal.Jobs,
                 "Threads for the chunks (default: one per core; at most " + std::to_string(MaxThreads) +
                     " run).\nThe bytes written do not depend on it")
      ->type_name("N")
      ->check(CLI::PositiveNumber);
}

}  // namespace

CLI::App* AddSeal(CLI::App& App, TOptions& Options) {
  auto* Sub = App.add_subcommand("seal", "Encrypt and authenticate INPUT into a sealed file");
  AddInput(*Sub, Options);
  AddOutput(*Sub, Options);
  CLI::Option* KeyFile = nullptr;
  AddSecret(*Sub, Options.Seal, "Seal with the key in FILE, made by 'twofish keygen'", KeyFile);
  TArgon2Params& Argon2 = Options.Seal.Argon2;
  // The lower bound is the default, 3, and not MinPasses, 1: seal can be asked for more work than
  // usual but never for less, while open still takes files with fewer passes. A key file excludes
  // the option because its header has no Argon2id fields.
  Sub->add_option("--passes", Argon2.Passes, "Argon2id passes over its memory: 3 (the default) to 64")
      ->type_name("N")
      ->check(CLI::Range(DefaultArgon2.Passes, MaxPasses))
      ->excludes(KeyFile);
  // The function runs at parse time, after AddSeal has returned; Argon2 refers into Options, so
  // the capture still holds then. The range is checked before the function is called, which keeps
  // the product within 32 bits: 4096 MiB gives 4194304 KiB, exactly MaxMemoryKiB.
  Sub->add_option_function<std::uint32_t>(
         "--memory", [&Argon2](std::uint32_t MiB) { Argon2.MemoryKiB = MiB * 1024; },
         "Argon2id memory in MiB: 256 (the default) to 4096")
      ->type_name("MIB")
      ->check(CLI::Range(DefaultArgon2.MemoryKiB / 1024, MaxMemoryKiB / 1024))
      ->excludes(KeyFile);
  AddJobs(*Sub, Options.Seal);
  Sub->add_flag("-q,--quiet", Options.Quiet, "No progress line");
  Sub->footer(SealFooter);
  return Sub;
}

CLI::App* AddOpen(CLI::App& App, TOptions& Options) {
  auto* Sub = App.add_subcommand("open", "Check and decrypt a sealed file");
  AddInput(*Sub, Options);
  AddOutput(*Sub, Options);
  // Needed only to call AddSecret: open has no option that a key file rules out.
  CLI::Option* KeyFile = nullptr;
  AddSecret(*Sub, Options.Seal, "Open with the key in FILE, the one it was sealed with", KeyFile);
  Sub->add_flag("--max-work", Options.Seal.MaxWork,
                "Take any Argon2id passes and memory the file asks for, beyond 64 passes and 4 GiB");
  AddJobs(*Sub, Options.Seal);
  Sub->add_flag("-q,--quiet", Options.Quiet, "No progress line");
  Sub->footer(OpenFooter);
  return Sub;
}

CLI::App* AddKeygen(CLI::App& App, TOptions& Options) {
  auto* Sub = App.add_subcommand("keygen", "Write a new random key file for seal and open");
  // A lone - passes the parser as an ordinary name; RunKeygen is what refuses it.
  Sub->add_option("OUTPUT", Options.Output, "The key file to create (mode 0600); never - or a terminal")
      ->type_name("FILE")
      ->required();
  Sub->add_flag("-f,--force", Options.Force, "Replace an existing file");
  Sub->footer(
      "The file holds 64 hexadecimal digits, 32 random bytes, and a line break.\n"
      "Keep it as secret as the data it opens, and a copy somewhere safe: without\n"
      "it a file sealed with it cannot be opened.");
  return Sub;
}

}  // namespace Twofish::Cli::Seal
