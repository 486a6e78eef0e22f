// The command's buffers that hold plaintext or keys are wiped when they go:
// each is built in storage the test owns, filled, and destroyed in place
// (or, for the component's buffer, left by a guard), then its bytes are read.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "cli/io/HeldStream.h"
#include "cli/io/SpanStream.h"
#include "cli/io/WholeStream.h"
#include "cli/secrets/Piece.h"
#include "cli/secrets/Wipes.h"

namespace {

template <typename T>
struct alignas(T) TStorage {
  std::uint8_t Bytes[sizeof(T)];
};

// No run of 16 bytes of Value, which a pointer beside the data cannot make.
bool HoldsNo(const std::uint8_t* Data, std::size_t Size, std::uint8_t Value) {
  const std::uint8_t Run[16] = {Value, Value, Value, Value, Value, Value, Value, Value,
                                Value, Value, Value, Value, Value, Value, Value, Value};
  return std::search(Data, Data + Size, Run, Run + 16) == Data + Size;
}

TEST(CliWipe, APieceOfThePipePathIsWipedWhenItGoes) {
  TStorage<Twofish::Cli::TPiece> Storage{};
  auto* Piece = new (Storage.Bytes) Twofish::Cli::TPiece;
  Piece->Bytes.fill(0x5A);
  Piece->~TPiece();
  EXPECT_TRUE(HoldsNo(Storage.Bytes, sizeof Storage.Bytes, 0x5A));
}

TEST(CliWipe, TheHeldLastPieceIsWipedWhenItGoes) {
  Twofish::Cli::TNullStream Inner;
  TStorage<Twofish::Cli::THeldStream> Storage{};
  auto* Held = new (Storage.Bytes) Twofish::Cli::THeldStream(Inner);
  const std::string Plain(1824, '\x5A');
  Held->Write(Plain.data(), static_cast<std::int32_t>(Plain.size()));
  Held->~THeldStream();
  EXPECT_TRUE(HoldsNo(Storage.Bytes, sizeof Storage.Bytes, 0x5A));
}

// The component's Burn leaves its buffer, where the last piece of plaintext lies.
TEST(CliWipe, TheComponentsBufferIsWipedWhenTheRunEnds) {
  auto Cipher = std::make_unique<Twofish::TTwofish>();
  std::fill(Cipher->Buffer().begin(), Cipher->Buffer().end(), std::uint8_t{0x5A});
  { const Twofish::Cli::TBufferWipe Wipe(*Cipher); }
  EXPECT_TRUE(HoldsNo(Cipher->Buffer().data(), Cipher->Buffer().size(), 0x5A));
}

// The whole input read for --text grows by moves; what is returned is whole.
TEST(CliWipe, ReadAllGivesEveryByteAcrossItsGrowth) {
  const std::string Data(300000, 'd');
  Twofish::Cli::TSpanStream Source({reinterpret_cast<const std::uint8_t*>(Data.data()), Data.size()});
  std::string Read = Twofish::Cli::ReadAll(Source);
  EXPECT_EQ(Read, Data);
  Twofish::Cli::Wipe(Read);
  EXPECT_TRUE(Read.empty());
}

}  // namespace
