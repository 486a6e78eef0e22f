// EncryptBuffer and DecryptBuffer over the component's own buffer.
#include <climits>
#include <gtest/gtest.h>

#include "support/BulkModel.h"
#include "support/FieldAccess.h"

namespace Twofish {
namespace {

using Test::AllBulkModes;
using Test::ByBlocks;
using Test::Bytes;
using Test::BulkIV;
using Test::BulkKey;
using Test::Keyed;
using Test::Pattern;

// Copies the first Count bytes out so they can be compared as a vector. Count is not checked
// against the buffer, so callers must keep it within 4113.
Bytes Head(std::span<std::uint8_t> Buffer, std::size_t Count) {
  return Bytes(Buffer.begin(), Buffer.begin() + static_cast<std::ptrdiff_t>(Count));
}

// The size is one byte more than 4112, the largest count the buffer operations take. The second
// Buffer call must give the same address, since callers may keep the span.
TEST(BulkBuffer, BufferIsTheWholeFieldAndStaysPut) {
  TTwofish T;
  const auto B = T.Buffer();
  EXPECT_EQ(B.size(), 4113u);
  EXPECT_EQ(T.Buffer().data(), B.data());
  EXPECT_EQ(TTwofishInspector(T).BufferPtr(), nullptr) << "set only by the buffer operations";
}

// The buffer run equals the same blocks through EncryptBlock from the same
// chain, leaves the bytes beyond Count alone and leaves the same chain.
TEST(BulkBuffer, MatchesTheBlockOperationsInEveryMode) {
  for (const auto Mode : AllBulkModes) {
    // One block, three blocks, a whole 4096-byte piece, and the largest count accepted, a piece
    // with one more block.
    for (const std::int32_t Count : {16, 48, 4096, 4112}) {
      SCOPED_TRACE(testing::Message() << "mode " << int(Mode) << " count " << Count);
      auto T = Keyed(Mode);
      // A second object with the same key and IV, so its chain moves on block by block without
      // touching that of T.
      auto Model = Keyed(Mode);
      const Bytes Plain = Pattern(4113, static_cast<std::uint32_t>(Count));
      std::copy(Plain.begin(), Plain.end(), T->Buffer().begin());

      T->EncryptBuffer(Count);
      const Bytes Cipher = ByBlocks(*Model, Bytes(Plain.begin(), Plain.begin() + Count), true);
      EXPECT_EQ(Head(T->Buffer(), static_cast<std::size_t>(Count)), Cipher);
      EXPECT_TRUE(std::equal(Plain.begin() + Count, Plain.end(), T->Buffer().begin() + Count));
      TTwofishInspector I(*T), M(*Model);
      EXPECT_EQ(I.BufferPtr(), T->Buffer().data());
      EXPECT_EQ(I.Chain(), M.Chain());
      EXPECT_EQ(I.Block(), M.Block()) << "FBlock holds the last output block";

      // Decrypting continues a chain begun by the single-block operation.
      T->LoadIVString(BulkIV);
      Bytes Back;
      std::int32_t Done = 0;
      // From three blocks up, the first goes through DecryptBlock and the rest through the buffer:
      // 48 splits into 16 and 32. A count of 16 goes wholly through the buffer, because the
      // remainder would be 0, which is refused.
      if (Count > 16) {
        TBlock In;
        TBlock Out;
        std::copy_n(Cipher.begin(), 16, In.begin());
        T->DecryptBlock(In, Out);
        Back.assign(Out.begin(), Out.end());
        Done = 16;
      }
      // DecryptBuffer works from the start of the buffer, so the remaining ciphertext is moved to
      // the front, over what encryption left there.
      std::copy(Cipher.begin() + Done, Cipher.end(), T->Buffer().begin());
      T->DecryptBuffer(Count - Done);
      const Bytes Rest = Head(T->Buffer(), static_cast<std::size_t>(Count - Done));
      Back.insert(Back.end(), Rest.begin(), Rest.end());
      EXPECT_EQ(Back, Bytes(Plain.begin(), Plain.begin() + Count));
    }
  }
}

// A count that is not a positive multiple of 16 up to 4112 is refused after
// the key check and before anything changes.
TEST(BulkBuffer, RefusesCountsOutsideWholeBlocksOfOnePiece) {
  // 0, -16 and INT32_MIN divide evenly by 16 and fail only for not being positive. 4128 also
  // divides evenly but lies beyond 4112. 4113 would fit the buffer, yet is no whole number of
  // blocks.
  for (const std::int32_t Count : {0, -16, 15, 17, 4095, 4113, 4128, INT32_MIN, INT32_MAX}) {
    for (const bool Encrypt : {true, false}) {
      SCOPED_TRACE(testing::Message() << "count " << Count << " encrypt " << Encrypt);
      auto T = Keyed(TCipherMode::CBC);
      const Bytes Plain = Pattern(4113);
      std::copy(Plain.begin(), Plain.end(), T->Buffer().begin());
      TTwofishInspector I(*T);
      const TBlock Chain = I.Chain();
      const TBlock Block = I.Block();
      try {
        Encrypt ? T->EncryptBuffer(Count) : T->DecryptBuffer(Count);
        ADD_FAILURE() << "accepted";
      } catch (const EInputError& E) {
        EXPECT_EQ(std::string(E.what()).rfind("Twofish: ", 0), 0u) << E.what();
      }
      EXPECT_EQ(Head(T->Buffer(), 4113), Plain);
      EXPECT_EQ(I.Chain(), Chain);
      EXPECT_EQ(I.Block(), Block);
      // The pointer is still null, so the refusal comes before the operation records its buffer.
      EXPECT_EQ(I.BufferPtr(), nullptr);
    }
  }
}

TEST(BulkBuffer, KeyAndIVAreCheckedFirst) {
  struct Case {
    TCipherMode Mode;
    bool Key;
    std::int32_t Count;
    const char* Message;
  };
  // Two rows carry a bad count as well, 15 without a key and 0 without an IV. They must still
  // report the key or IV, which fixes the order of the checks.
  const Case Cases[] = {
      {TCipherMode::ECB, false, 16, "Twofish: Key not set"},
      {TCipherMode::CBC, false, 15, "Twofish: Key not set"},
      {TCipherMode::OFB, true, 16, "Twofish: IV not set"},
      {TCipherMode::CFB, true, 0, "Twofish: IV not set"},
  };
  for (const auto& C : Cases) {
    for (const bool Encrypt : {true, false}) {
      TTwofish T;
      T.SetCipherMode(C.Mode);
      if (C.Key) T.InitialiseString(BulkKey);
      const Bytes Plain = Pattern(4113);
      std::copy(Plain.begin(), Plain.end(), T.Buffer().begin());
      try {
        Encrypt ? T.EncryptBuffer(C.Count) : T.DecryptBuffer(C.Count);
        ADD_FAILURE() << "accepted";
      } catch (const EKeyError& E) {
        EXPECT_STREQ(E.what(), C.Message);
      }
      EXPECT_EQ(Head(T.Buffer(), 4113), Plain);
      EXPECT_EQ(TTwofishInspector(T).BufferPtr(), nullptr);
    }
  }
}

}  // namespace
}  // namespace Twofish
