#include "cli/secrets/KeyInput.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include <twofish/SecureZero.h>
#include "cli/Failures.h"
#include "cli/Quoted.h"
#include "cli/commands/HexInput.h"
#include "cli/io/OpenNoWait.h"
#include "cli/secrets/CoreDumps.h"
#include "cli/secrets/EarlyKey.h"
#include "cli/secrets/Secret.h"
#include "cli/secrets/TerminalPrompt.h"

namespace Twofish::Cli {

namespace {

void StripLineEnd(TSecret& Key) {
  if (Key.Size() > 0 && Key.Bytes().back() == '\r') Key.SetSize(Key.Size() - 1);
}

// The first line of the file, without its line end. The open never waits:
// a FIFO with no writer reads as empty, which no key is.
void ReadKeyFile(const std::string& Path, const TSecretKind& Kind, TSecret& Key) {
  const std::string Cannot = std::string("cannot read ") + Kind.Name + " file " + Quoted(Path);
  const int Fd = OpenNoWait(Path);
  if (Fd < 0) ThrowSystemError(Cannot, errno);
  std::uint8_t Byte = 0;
  bool Any = false;
  for (;;) {
    const ssize_t N = read(Fd, &Byte, 1);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) {
      const int Error = errno;
      close(Fd);
      ThrowSystemError(Cannot, Error);
    }
    if (N == 0 && !Any) {
      close(Fd);
      throw EFailure(std::string("empty ") + Kind.Name + " file " + Quoted(Path));
    }
    Any = true;
    if (N == 0 || Byte == '\n') break;
    if (!Key.Append(Byte)) {
      close(Fd);
      throw EFailure(std::string("the first line of ") + Kind.Name + " file " + Quoted(Path) +
                     " is too long for a " + Kind.Name);
    }
  }
  Byte = 0;
  close(Fd);
  StripLineEnd(Key);
}

// The value is overwritten where it lies once read, so that it cannot be read
// from /proc/PID/environ while the command runs; the variable stays, empty.
// main has done so already for --key-env, before anything else (EarlyKey.h);
// a caller of Run in its own process, and every other variable, has it done here.
void ReadKeyEnv(const std::string& Name, const TSecretKind& Kind, TSecret& Key) {
  const std::string Variable = "environment variable " + Quoted(Name);
  bool TooLong = false;
  if (!TakenKeyEnvironment(Name, Key, TooLong)) {
    char* Value = std::getenv(Name.c_str());
    if (Value == nullptr) throw EFailure(Variable + " is not set");
    const std::size_t Length = std::strlen(Value);
    for (std::size_t i = 0; i < Length && !TooLong; ++i) TooLong = !Key.Append(static_cast<std::uint8_t>(Value[i]));
    SecureZero(Value, Length);
  }
  if (TooLong) throw EFailure(Variable + " is too long for a " + Kind.Name);
}

// A tracer attached from the start (before main could make the process
// undumpable) would see the key in memory as soon as it is read.
void RefuseWhenTraced() {
  const long Tracer = TracerPid();
  if (Tracer == 0) return;
  ForgetKeyEnvironment();
  throw EFailure("process " + std::to_string(Tracer) +
                 " is tracing this one (TracerPid in /proc/self/status): no key is read while it watches");
}

// The question goes to the controlling terminal, so the data may still come
// from a pipe; without a terminal, or when the caller forbids prompts, the
// key left out is an error rather than a prompt nobody sees.
void PromptKey(TSecret& Key, bool Confirm, bool MayPrompt, const TSecretKind& Kind, const std::string& Question) {
  if (!MayPrompt || !PromptSecret(Question.c_str(), Key, Kind.Name))
    throw EUsage(std::string("no ") + Kind.Name + " given and no terminal to ask on: use " + Kind.Options);
  if (Key.Size() == 0) throw EFailure(std::string("no ") + Kind.Name + " typed" + Kind.Empty);
  if (!Confirm) return;
  TSecret Again;
  PromptSecret(Kind.PromptAgain, Again, Kind.Name);
  if (!ConstantTimeEqual(Key.Bytes(), Again.Bytes()))
    throw EFailure(std::string("the two ") + Kind.Name + "s typed differ");
}

void DecodeHexKey(TSecret& Key) {
  TSecret Bytes;
  const std::string_view Text(reinterpret_cast<const char*>(Key.Bytes().data()), Key.Size());
  // The message never shows the key's characters.
  const THexCheck Check = CheckHex(Text);
  switch (Check.Fault) {
    case THexFault::NotDigit:
      throw EUsage("the key (--key-hex): character " + std::to_string(Check.Position + 1) +
                   " is not a hexadecimal digit");
    case THexFault::OddCount:
      throw EUsage("the key (--key-hex) is an odd number of hexadecimal digits");
    case THexFault::None:
      break;
  }
  const auto Count = ParseHex(Text, Bytes.Room());
  if (!Count) throw EUsage("the key (--key-hex) is too long");
  Key.Wipe();
  for (std::size_t i = 0; i < *Count; ++i) Key.Append(Bytes.Bytes().data()[i]);
}

// The component takes the key as a byte string; the string is made with its
// final capacity first, so it never reallocates and leaves no stray copy.
void Initialise(TTwofish& Cipher, const TSecret& Key) {
  std::string Text;
  Text.reserve(TSecret::Capacity);
  Text.assign(reinterpret_cast<const char*>(Key.Bytes().data()), Key.Size());
  try {
    Cipher.InitialiseString(Text);
  } catch (...) {
    SecureZero(Text.data(), Text.size());
    throw;
  }
  SecureZero(Text.data(), Text.size());
}

// A hex key is most often a whole key of one of the three sizes.
void MatchKeySize(TTwofish& Cipher, std::size_t Bytes) {
  if (Bytes == 16) Cipher.SetKeySize(TKeySize::Small128);
  if (Bytes == 24) Cipher.SetKeySize(TKeySize::Med192);
  if (Bytes == 32) Cipher.SetKeySize(TKeySize::Large256);
}

}  // namespace

void ReadSecret(const std::string& File, const std::string& Env, bool MayPrompt, bool Confirm,
                const TSecretKind& Kind, TSecret& Secret, const std::string& Question) {
  RefuseWhenTraced();
  if (!File.empty())
    ReadKeyFile(File, Kind, Secret);
  else if (!Env.empty())
    ReadKeyEnv(Env, Kind, Secret);
  else
    PromptKey(Secret, Confirm, MayPrompt, Kind, Question.empty() ? std::string(Kind.Prompt) : Question);
}

std::size_t LoadKey(TTwofish& Cipher, const TKeyOptions& Options, bool Confirm) {
  const std::string For = Options.For == "-" ? "standard input" : Quoted(Options.For);
  const std::string Question =
      "Key for " + For + (Options.Hex ? " (hexadecimal digits, 2 per byte): " : " (1 to 156 bytes): ");
  TSecret Key;
  ReadSecret(Options.File, Options.Env, Options.MayPrompt, Confirm, ComponentKey, Key, Question);
  if (Options.Hex) DecodeHexKey(Key);
  if (Options.Hex && !Options.SizeGiven) MatchKeySize(Cipher, Key.Size());
  Initialise(Cipher, Key);
  return Key.Size();
}

}  // namespace Twofish::Cli
