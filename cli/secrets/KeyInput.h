// Getting the key to the component without it ever passing through the
// command line, the output or an error message.
#pragma once

#include <string>

#include <twofish/Twofish.h>

#include "cli/secrets/Secret.h"

namespace Twofish::Cli {

struct TKeyOptions {
  std::string File;  // its first line is the key
  std::string Env;   // the name of a variable holding the key
  bool Hex = false;  // the key is written as hex digits
  bool SizeGiven = false;  // --key-size was given; else hex keys of 16, 24 or 32 bytes set it
  std::string For = "-";   // the input the key is for, named in the prompt
  bool MayPrompt = false;  // else ask on the controlling terminal
};

// What a secret is called in prompts and messages, and the options that
// give it otherwise than at the terminal.
struct TSecretKind {
  const char* Name;         // "key"
  const char* Prompt;       // "Key: "
  const char* PromptAgain;  // "Key again: "
  const char* Options;      // "--key-file or --key-env"
  const char* Empty = "";   // what follows "no key typed" when nothing was
};
inline constexpr TSecretKind ComponentKey{"key", "Key: ", "The same key again: ", "--key-file or --key-env",
                                          ": a key is 1 to 156 bytes"};

// A secret from the first line of File (without its line end), from the
// variable Env (blanked once read), or else from the terminal when MayPrompt
// (twice when Confirm) with Question, or the kind's own prompt when it is
// empty; nothing typed is refused at once. Every copy made on the way is wiped.
void ReadSecret(const std::string& File, const std::string& Env, bool MayPrompt, bool Confirm,
                const TSecretKind& Kind, TSecret& Secret, const std::string& Question = {});

// Reads the key from the file or variable named, or else asks on the
// terminal (twice when Confirm), and loads it into Cipher. A hex key of 16,
// 24 or 32 bytes without --key-size sets the key size to match. Every copy of
// the key made on the way is wiped. Returns the key's length in bytes.
std::size_t LoadKey(TTwofish& Cipher, const TKeyOptions& Options, bool Confirm);

}  // namespace Twofish::Cli
