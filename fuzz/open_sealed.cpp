// open's payload after the changes an attacker or a bad disk makes: a
// payload sealed under a fixed key, then bytes flipped, the end cut or added
// to, and chunks swapped, as the input says; opened on 1 to 4 threads. The
// output must be a prefix of the plaintext of whole chunks, all of it only
// when nothing changed, and never a chunk at or after the first one changed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "Target.h"
#include "cli/io/SpanStream.h"
#include "cli/seal/Payload.h"

namespace Twofish::Fuzz {
namespace {

namespace Seal = Cli::Seal;
using TBytes = std::vector<std::uint8_t>;

constexpr std::size_t Chunk = 65536;
constexpr std::size_t Sealed = Chunk + 16;

class TSink : public TStream {
 public:
  std::int64_t Size() override { return 0; }
  std::int64_t Position() override { return 0; }
  void SetPosition(std::int64_t) override {}
  std::int32_t Read(void*, std::int32_t) override { return 0; }
  std::int32_t Write(const void* Buffer, std::int32_t Count) override {
    Data.insert(Data.end(), static_cast<const std::uint8_t*>(Buffer), static_cast<const std::uint8_t*>(Buffer) + Count);
    return Count;
  }
  TBytes Data;
};

// memcpy takes no null pointer, even for no bytes, and an empty vector may have one.
std::span<const std::uint8_t> View(const TBytes& Data) {
  static constexpr std::uint8_t None = 0;
  return Data.empty() ? std::span<const std::uint8_t>(&None, 0) : std::span(Data);
}

std::size_t Number(TFuzzInput& In, int Bytes) {
  std::size_t Value = 0;
  for (int i = 0; i < Bytes; ++i) Value = Value << 8 | In.Byte();
  return Value;
}

}  // namespace

void Check(TFuzzInput& In) {
  Seal::TKey Key;
  Key->fill(0x3C);
  Cli::TProgress Quiet(false, -1);
  TBytes Plain(Number(In, 3) % (4 * Chunk + 100));
  for (std::size_t i = 0; i < Plain.size(); ++i) Plain[i] = static_cast<std::uint8_t>(i ^ i >> 16);
  TSink Original;
  {
    Cli::TSpanStream Source(View(Plain));
    Seal::SealPayload(Key, Source, Original, 2, Quiet);
  }
  TBytes File = Original.Data;
  for (int Edits = In.Byte() % 4; Edits > 0; --Edits) {
    const std::size_t At = File.empty() ? 0 : Number(In, 3) % File.size();
    switch (In.Byte() % 4) {
      case 0:
        if (!File.empty()) File[At] ^= static_cast<std::uint8_t>(In.Byte() | 1);
        break;
      case 1:
        File.resize(At);
        break;
      case 2:
        for (int i = In.Byte() % 40; i >= 0; --i) File.push_back(In.Byte());
        break;
      case 3: {
        const std::size_t A = At / Sealed, B = Number(In, 1) % 5;
        if (A != B && std::max(A, B) < File.size() / Sealed)
          std::swap_ranges(File.begin() + static_cast<std::ptrdiff_t>(A * Sealed),
                           File.begin() + static_cast<std::ptrdiff_t>((A + 1) * Sealed),
                           File.begin() + static_cast<std::ptrdiff_t>(B * Sealed));
        break;
      }
    }
  }
  const unsigned Jobs = 1 + In.Byte() % 4;
  Cli::TSpanStream Source(View(File));
  TSink Opened;
  const Seal::TOpenEnd End = Seal::OpenPayload(Key, Source, Opened, Jobs, Quiet);

  const auto Changed = std::mismatch(File.begin(), File.end(), Original.Data.begin(), Original.Data.end());
  const bool Same = File == Original.Data;
  Require(Same == (End.Fault == Seal::TChunkFault::None), "the payload opens exactly when nothing changed");
  Require(Opened.Data.size() == End.GoodBytes, "the good bytes counted are those written");
  Require(std::equal(Opened.Data.begin(), Opened.Data.end(), Plain.begin(), Plain.begin() + static_cast<std::ptrdiff_t>(
                                                                               std::min(Opened.Data.size(), Plain.size()))) &&
              Opened.Data.size() <= Plain.size(),
          "what is written is the plaintext's start");
  if (Same) {
    Require(Opened.Data.size() == Plain.size(), "an intact payload opens whole");
    return;
  }
  Require(End.GoodBytes == End.Chunk * Chunk, "only whole chunks before the fault are written");
  const std::size_t FirstChanged = static_cast<std::size_t>(Changed.first - File.begin()) / Sealed;
  Require(End.Chunk <= FirstChanged, "no chunk at or after the first changed one is written");
}

}  // namespace Twofish::Fuzz
