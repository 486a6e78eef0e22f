// TFileStream under any run of reads, writes, seeks and size and position
// questions, in each open mode, against a model of the file's bytes and its
// position; then the component's stream operations over two file streams.
// A refused operation raises EInOutError and moves nothing.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

#include "support/ModeModel.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/Scratch.h"
#include "fuzz/Target.h"
#include "fuzz/Kernel.h"

namespace Twofish::Fuzz {
namespace {

using Platform::TFileMode;

// Only EInOutError counts as a refusal; an exception of another type passes through to the caller.
template <class F>
bool Raises(F&& Call) {
  try {
    Call();
  } catch (const EInOutError&) {
    return true;
  }
  return false;
}

// The file's bytes and the stream's position, as the operations must leave them.
struct TModel {
  std::string Bytes;
  // May lie past the end of Bytes, since a seek beyond the end is accepted.
  std::int64_t Position = 0;
  bool CanRead, CanWrite;
};

void Operations(TFuzzInput& In, const std::filesystem::path& Name) {
  const auto Mode = static_cast<TFileMode>(In.Byte() % 4);
  const std::string Before = In.Bytes(In.Byte());
  WriteWhole(Name, Before);
  // fmCreate starts from an empty model although the file was just filled, so the open must have
  // emptied it. That mode allows both reading and writing.
  TModel M{Mode == TFileMode::fmCreate ? std::string() : Before, 0, Mode != TFileMode::fmOpenWrite,
           Mode != TFileMode::fmOpenRead};
  TFileStream S(Name.string(), Mode);
  for (int Step = 0; Step < 12; ++Step) {
    switch (In.Byte() % 5) {
      case 0: {
        // The byte is taken as signed, so counts run from -4736 to 4699; 0xFF gives -37.
        const std::int32_t Count = static_cast<std::int8_t>(In.Byte()) * 37;
        std::string Got(Count > 0 ? static_cast<std::size_t>(Count) : 0, '\0');
        std::int32_t N = 0;
        const bool Failed = Raises([&] { N = S.Read(Got.data(), Count); });
        // Tested before the mode, because a zero or negative count must succeed with 0 even where
        // reading is forbidden.
        if (Count <= 0) {
          Require(!Failed && N == 0, "an empty read moves nothing");
          break;
        }
        Require(Failed == !M.CanRead, "a read fails exactly when the mode forbids it");
        if (Failed) break;
        // Left is negative when the position is past the end, and the max below turns that into a
        // read of nothing: with 10 bytes and position 23, Left is -13 and Want is 0.
        const auto Left = static_cast<std::int64_t>(M.Bytes.size()) - M.Position;
        const std::int64_t Want = std::max<std::int64_t>(0, std::min<std::int64_t>(Count, Left));
        Require(N == Want, "a read moves what is there, up to the count");
        // The test for N == 0 must come first, because compare throws when the position lies past
        // the end of M.Bytes.
        Require(N == 0 || Got.compare(0, static_cast<std::size_t>(N), M.Bytes, static_cast<std::size_t>(M.Position),
                                      static_cast<std::size_t>(N)) == 0,
                "a read gives the file's bytes");
        M.Position += N;
        break;
      }
      case 1: {
        const std::string Data = In.Bytes(In.Byte());
        std::int32_t N = 0;
        const bool Failed = Raises([&] { N = S.Write(Data.data(), static_cast<std::int32_t>(Data.size())); });
        if (Data.empty()) {
          Require(!Failed && N == 0, "an empty write moves nothing");
          break;
        }
        Require(Failed == !M.CanWrite, "a write fails exactly when the mode forbids it");
        if (Failed) break;
        Require(N == static_cast<std::int32_t>(Data.size()), "a write takes all");
        const auto At = static_cast<std::size_t>(M.Position);
        // A write past the end fills the gap with zeros. With 5 bytes, position 23 and 2 bytes of
        // data, the file grows to 25 and bytes 5 to 22 are zero.
        if (M.Bytes.size() < At + Data.size()) M.Bytes.resize(At + Data.size(), '\0');
        M.Bytes.replace(At, Data.size(), Data);
        M.Position += N;
        break;
      }
      case 2: {
        const std::uint8_t Pick = In.Byte();
        // Picks below 200 give 0 to 4577, often past the end; 200 to 229 give -201 to -230; the
        // rest give the lowest value of the type.
        const std::int64_t To = Pick < 200   ? static_cast<std::int64_t>(Pick) * 23
                                : Pick < 230 ? -1 - Pick
                                             : std::numeric_limits<std::int64_t>::min();
        const bool Failed = Raises([&] { S.SetPosition(To); });
        Require(Failed == (To < 0), "a seek fails exactly before the start");
        if (!Failed) M.Position = To;
        break;
      }
      case 3:
        // A seek past the end does not change the size; only a write there does.
        Require(S.Size() == static_cast<std::int64_t>(M.Bytes.size()), "size is the file's");
        break;
      case 4:
        Require(S.Position() == M.Position, "position follows the transfers and seeks");
        break;
    }
  }
  // S is still open here, so its writes must already be visible to a reader that goes by the name.
  Require(ReadWhole(Name) == M.Bytes, "the file holds the model's bytes");
}

// Encrypt from one file stream into another, and back.
void Transfers(TFuzzInput& In, const std::filesystem::path& Plain) {
  const TSettings S = ReadSettings(In);
  const TKernel Kernel(S.Kernel);
  const std::string Data = In.Rest();
  WriteWhole(Plain, Data);
  const auto Cipher = Scratch() / "cipher";
  const auto Back = Scratch() / "back";
  // Each component runs one operation from the same settings. Sharing one would start the second
  // run from the chain the first left behind.
  TTwofish Sender, Receiver, Model;
  Configure(Sender, S);
  Configure(Receiver, S);
  Configure(Model, S);
  {
    // The inner scope closes both files before the ciphertext is read by name and opened again as
    // a source.
    TFileStream Source(Plain.string(), TFileMode::fmOpenRead);
    TFileStream Dest(Cipher.string(), TFileMode::fmCreate);
    Sender.EncryptStream(Source, Dest);
  }
  Require(ReadWhole(Cipher) == Test::ByBlocks(Model, Test::Padded(Data), true), "file stream ciphertext matches the model");
  {
    TFileStream Source(Cipher.string(), TFileMode::fmOpenRead);
    TFileStream Dest(Back.string(), TFileMode::fmCreate);
    Receiver.DecryptStream(Source, Dest);
  }
  Require(ReadWhole(Back) == Data, "file stream round trip");
}

}  // namespace

void Check(TFuzzInput& In) {
  const auto Name = Scratch() / "data";
  // Names that cannot be opened as asked.
  if (In.Byte() % 8 == 0) {
    // The constructor itself must raise, as nothing is called on the temporary stream.
    Require(Raises([&] { TFileStream(Scratch().string(), TFileMode::fmOpenRead); }), "a folder is refused");
    Require(Raises([&] { TFileStream((Scratch() / "missing").string(), TFileMode::fmOpenRead); }),
            "a missing file is refused");
  }
  // Operations goes first because Transfers takes all the input that is left. Both use the same
  // file, which Transfers writes afresh.
  Operations(In, Name);
  Transfers(In, Name);
}

}  // namespace Twofish::Fuzz
