#include "cli/secrets/KeyInput.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include <twofish/SecureZero.h>
#include "cli/Failures.h"
#include "cli/commands/HexInput.h"
#include "cli/secrets/Secret.h"
#include "cli/secrets/TerminalPrompt.h"

namespace Twofish::Cli {

namespace {

void StripLineEnd(TSecret& Key) {
  if (Key.Size() > 0 && Key.Bytes().back() == '\r') Key.SetSize(Key.Size() - 1);
}

// The first line of the file, without its line end.
void ReadKeyFile(const std::string& Path, TSecret& Key) {
  const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) ThrowSystemError("cannot read key file '" + Path + "'", errno);
  std::uint8_t Byte = 0;
  for (;;) {
    const ssize_t N = read(Fd, &Byte, 1);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) {
      const int Error = errno;
      close(Fd);
      ThrowSystemError("cannot read key file '" + Path + "'", Error);
    }
    if (N == 0 || Byte == '\n') break;
    if (!Key.Append(Byte)) {
      close(Fd);
      throw EFailure("the first line of key file '" + Path + "' is too long for a key");
    }
  }
  Byte = 0;
  close(Fd);
  StripLineEnd(Key);
}

// The value is overwritten where it lies once read, so that it cannot be read
// from /proc/PID/environ while the command runs; the variable stays, empty.
void ReadKeyEnv(const std::string& Name, TSecret& Key) {
  char* Value = std::getenv(Name.c_str());
  if (Value == nullptr) throw EFailure("environment variable '" + Name + "' is not set");
  const std::size_t Length = std::strlen(Value);
  bool Fits = true;
  for (std::size_t i = 0; i < Length && Fits; ++i) Fits = Key.Append(static_cast<std::uint8_t>(Value[i]));
  SecureZero(Value, Length);
  if (!Fits) throw EFailure("environment variable '" + Name + "' is too long for a key");
}

// The question goes to the controlling terminal, so the data may still come
// from a pipe; without a terminal, or when the caller forbids prompts, the
// key left out is an error rather than a prompt nobody sees.
void PromptKey(TSecret& Key, bool Confirm, bool MayPrompt) {
  if (!MayPrompt || !PromptSecret("Key: ", Key))
    throw EUsage("no key given and no terminal to ask on: use --key-file or --key-env");
  if (!Confirm) return;
  TSecret Again;
  PromptSecret("Key again: ", Again);
  if (!ConstantTimeEqual(Key.Bytes(), Again.Bytes())) throw EFailure("the two keys typed differ");
}

void DecodeHexKey(TSecret& Key) {
  TSecret Bytes;
  const std::string_view Text(reinterpret_cast<const char*>(Key.Bytes().data()), Key.Size());
  // The message never shows the key's characters.
  switch (CheckHex(Text).Fault) {
    case THexFault::NotDigit:
      throw EFailure("the key (--key-hex) holds a character that is not a hexadecimal digit");
    case THexFault::OddCount:
      throw EFailure("the key (--key-hex) is an odd number of hexadecimal digits");
    case THexFault::None:
      break;
  }
  const auto Count = ParseHex(Text, Bytes.Room());
  if (!Count) throw EFailure("the key (--key-hex) is too long");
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

}  // namespace

void LoadKey(TTwofish& Cipher, const TKeyOptions& Options, bool Confirm) {
  TSecret Key;
  if (!Options.File.empty())
    ReadKeyFile(Options.File, Key);
  else if (!Options.Env.empty())
    ReadKeyEnv(Options.Env, Key);
  else
    PromptKey(Key, Confirm, Options.MayPrompt);
  if (Options.Hex) DecodeHexKey(Key);
  Initialise(Cipher, Key);
}

}  // namespace Twofish::Cli
