// EncryptFile and DecryptFile reading from a pipe, which has no size to ask
// and ends only when a read comes back short. The data arrives in pieces of
// any size from a writer on another thread. Encryption must give the
// block-by-block model's padded ciphertext; decryption the model's plaintext,
// or a refusal of malformed ciphertext once the pieces before the final one
// are out.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/ModeModel.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/Scratch.h"
#include "fuzz/Target.h"
#include "fuzz/Kernel.h"

namespace Twofish::Fuzz {
namespace {

constexpr std::size_t Piece = TTwofish::PieceSize;

// Writes Data into the pipe Name in pieces of the sizes given, then closes it.
void Feed(const std::string& Name, const std::string& Data, const std::vector<std::size_t>& Sizes) {
  const int Fd = ::open(Name.c_str(), O_WRONLY);
  if (Fd < 0) return;
  std::size_t At = 0;
  for (std::size_t I = 0; At < Data.size(); ++I) {
    const std::size_t N = std::min(Sizes.empty() ? Data.size() : Sizes[I % Sizes.size()], Data.size() - At);
    if (::write(Fd, Data.data() + At, N) != static_cast<ssize_t>(N)) break;
    At += N;
  }
  ::close(Fd);
}

}  // namespace

void Check(TFuzzInput& In) {
  const TSettings S = ReadSettings(In);
  const TKernel Kernel(S.Kernel);
  const bool Encrypt = S.Extra & 1;
  std::vector<std::size_t> Sizes;
  for (int I = In.Byte() % 4; I > 0; --I) Sizes.push_back(1 + In.Byte() * 37u);
  const std::string Data = In.Rest();

  const std::string Pipe = (Scratch() / "pipe").string();
  const auto Out = Scratch() / "out";
  std::filesystem::remove(Pipe);
  std::filesystem::remove(Out);
  Require(::mkfifo(Pipe.c_str(), 0600) == 0, "pipe made");

  TTwofish T;
  Configure(T, S);
  std::thread Writer(Feed, Pipe, Data, Sizes);
  bool Refused = false;
  try {
    Encrypt ? T.EncryptFile(Pipe, Out.string()) : T.DecryptFile(Pipe, Out.string());
  } catch (const EInputError& E) {
    RequireOwnMessage(E);
    Refused = true;
  }
  // A writer still waiting for a reader, or with data left, is let go.
  const int Drain = ::open(Pipe.c_str(), O_RDONLY | O_NONBLOCK);
  Writer.join();
  if (Drain >= 0) ::close(Drain);

  TTwofish Model;
  Configure(Model, S);
  const std::string Got = ReadWhole(Out);
  if (Encrypt) {
    Require(!Refused, "any plaintext is encrypted");
    Require(Got == Test::ByBlocks(Model, Test::Padded(Data), true), "ciphertext matches the block-by-block model");
    return;
  }
  const std::size_t Size = Data.size();
  const bool WholeBlocks = Size > 0 && Size % 16 == 0;
  const std::size_t Final = Size == 0 ? 0 : Size - Piece * ((Size - 1) / Piece);
  const std::string Plain = Test::ByBlocks(Model, Data, false);
  const std::size_t Pad = WholeBlocks ? static_cast<std::uint8_t>(Plain.back()) : 0;
  if (Refused) {
    Require(!WholeBlocks || Pad > Final, "well-formed ciphertext refused");
    Require(Got == Plain.substr(0, Size - Final), "the pieces before the final one, and no more");
    return;
  }
  Require(WholeBlocks && Pad <= Final, "malformed ciphertext accepted");
  Require(Got == Plain.substr(0, Size - Pad), "plaintext matches the block-by-block model");
}

}  // namespace Twofish::Fuzz
