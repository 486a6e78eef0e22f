// The carriers give the same bytes and leave the same state whichever bulk
// implementation of the core is in force, and the same as the single-block
// steps do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dispatch/Selection.h"
#include "support/BulkModel.h"
#include "support/FieldAccess.h"
#include "support/TempDir.h"

namespace Twofish {
namespace {

using Test::AllBulkModes;
using Test::BulkIV;
using Test::ByBlocks;
using Test::Bytes;
using Test::ContentOf;
using Test::Fill;
using Test::Keyed;
using Test::Pattern;
using Test::ReadFileBytes;
using Test::TempDir;
using Test::WriteFileBytes;

// What one carrier run leaves behind: its output, and the registers and the
// bulk buffer of the component.
struct Trace {
  std::vector<Bytes> Items;

  void Add(Bytes b) { Items.push_back(std::move(b)); }
  void AddState(TTwofish& T) {
    TTwofishInspector I(T);
    Add(Bytes(I.Chain().begin(), I.Chain().end()));
    Add(Bytes(I.Hold().begin(), I.Hold().end()));
    Add(Bytes(I.Block().begin(), I.Block().end()));
    Add(Bytes(T.Buffer().begin(), T.Buffer().begin() + 4112));
  }
};

Bytes FromString(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Every carrier in Mode, each way, over lengths around the 16-byte block,
// the batch widths and the 4096-byte piece, the chain running on from call
// to call where no IV is loaded in between.
Trace RunAll(TCipherMode Mode, const TempDir& Dir) {
  Trace t;
  auto T = Keyed(Mode);
  for (const std::size_t n : {0u, 1u, 16u, 100u, 255u, 512u, 1000u, 4095u, 4096u, 4112u, 5000u, 12345u}) {
    const Bytes plain = Pattern(n, static_cast<std::uint32_t>(n) * 3 + 1);

    // Buffer, in whole blocks: once from the IV and once more with the chain run on.
    const std::size_t count = std::min<std::size_t>(4112, (n / 16 + 1) * 16);
    for (const bool encrypt : {true, false}) {
      T->LoadIVString(BulkIV);
      for (int twice = 0; twice < 2; ++twice) {
        std::copy_n(Pattern(count, static_cast<std::uint32_t>(n)).begin(), count, T->Buffer().begin());
        encrypt ? T->EncryptBuffer(static_cast<std::int32_t>(count)) : T->DecryptBuffer(static_cast<std::int32_t>(count));
        t.AddState(*T);
      }
    }

    // Stream there and back.
    T->LoadIVString(BulkIV);
    TMemoryStream source, cipher, back;
    Fill(source, plain);
    T->EncryptStream(source, cipher);
    t.Add(ContentOf(cipher));
    t.AddState(*T);
    T->LoadIVString(BulkIV);
    cipher.SetPosition(0);
    T->DecryptStream(cipher, back);
    t.Add(ContentOf(back));
    t.AddState(*T);

    // File there and back.
    WriteFileBytes(Dir / "in", plain);
    T->LoadIVString(BulkIV);
    T->EncryptFile(Dir / "in", Dir / "cipher");
    t.Add(ReadFileBytes(Dir / "cipher"));
    t.AddState(*T);
    T->LoadIVString(BulkIV);
    T->DecryptFile(Dir / "cipher", Dir / "back");
    t.Add(ReadFileBytes(Dir / "back"));
    t.AddState(*T);

    // String in both string modes, there and back.
    for (const TStringMode sm : {TStringMode::smNormal, TStringMode::smEncode}) {
      T->SetStringMode(sm);
      T->LoadIVString(BulkIV);
      std::string c, p;
      T->EncryptString(std::string(plain.begin(), plain.end()), c);
      t.Add(FromString(c));
      t.AddState(*T);
      T->LoadIVString(BulkIV);
      T->DecryptString(c, p);
      t.Add(FromString(p));
      t.AddState(*T);
    }
  }
  return t;
}

TEST(CarrierPaths, EveryPathGivesTheBytesAndStateOfTheReference) {
  TempDir dir;
  for (const TCipherMode mode : AllBulkModes) {
    SCOPED_TRACE(testing::Message() << "mode " << int(mode));
    Trace want;
    {
      Core::ScopedKernel reference("reference");
      ASSERT_TRUE(reference.Engaged());
      want = RunAll(mode, dir);
    }
    for (const Core::IndependentKernel& p : Core::IndependentKernels()) {
      SCOPED_TRACE(testing::Message() << "kernel " << p.Name);
      Core::ScopedKernel scope(p.Name);
      ASSERT_TRUE(scope.Engaged());
      const Trace got = RunAll(mode, dir);
      ASSERT_EQ(got.Items.size(), want.Items.size());
      for (std::size_t i = 0; i < got.Items.size(); ++i) ASSERT_EQ(got.Items[i], want.Items[i]) << "item " << i;
    }
  }
}

// A buffer run leaves FBlock, FHold and FChain as the steps of EncryptBlock
// and DecryptBlock over the same blocks do, on every kernel.
TEST(CarrierPaths, BufferRunsLeaveTheRegistersOfTheSingleBlockSteps) {
  for (const Core::IndependentKernel& p : Core::IndependentKernels()) {
    Core::ScopedKernel scope(p.Name);
    for (const TCipherMode mode : AllBulkModes) {
      for (const bool encrypt : {true, false}) {
        for (const std::size_t blocks : {1u, 2u, 7u, 16u, 33u, 64u, 65u, 257u}) {
          SCOPED_TRACE(testing::Message() << p.Name << " mode " << int(mode) << (encrypt ? " enc " : " dec ") << blocks);
          const Bytes data = Pattern(16 * blocks, static_cast<std::uint32_t>(blocks) + 11);
          auto bulk = Keyed(mode);
          std::copy(data.begin(), data.end(), bulk->Buffer().begin());
          encrypt ? bulk->EncryptBuffer(static_cast<std::int32_t>(data.size()))
                  : bulk->DecryptBuffer(static_cast<std::int32_t>(data.size()));
          auto steps = Keyed(mode);
          const Bytes want = ByBlocks(*steps, data, encrypt);
          EXPECT_TRUE(std::equal(want.begin(), want.end(), bulk->Buffer().begin()));
          TTwofishInspector b(*bulk), s(*steps);
          EXPECT_EQ(b.Chain(), s.Chain());
          EXPECT_EQ(b.Block(), s.Block());
          EXPECT_EQ(b.Hold(), s.Hold());
        }
      }
    }
  }
}

}  // namespace
}  // namespace Twofish
