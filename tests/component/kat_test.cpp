// The published known-answer tables through the component: every KEY/PT/CT
// record, EncryptBlock in ECB with KeySize to match, and DecryptBlock back.
#include <gtest/gtest.h>

#include "support/Hex.h"
#include "support/Vectors.h"

namespace Twofish {
namespace {

TKeySize SizeOf(int Bits) {
  return Bits == 128 ? TKeySize::Small128 : Bits == 192 ? TKeySize::Med192 : TKeySize::Large256;
}

class KnownAnswers : public testing::TestWithParam<const char*> {};

TEST_P(KnownAnswers, EveryRecordEncryptsAndDecrypts) {
  const auto kats = ::Twofish::Test::LoadKats(::Twofish::Test::VectorPath(GetParam()));
  ASSERT_FALSE(kats.empty());
  int sizes[3] = {};
  for (const ::Twofish::Test::Kat& k : kats) {
    TTwofish t;
    t.SetKeySize(SizeOf(k.Bits));
    t.InitialiseByte(k.Key, static_cast<std::int32_t>(k.Key.size()));
    TBlock ct, pt;
    t.EncryptBlock(k.Pt, ct);
    t.DecryptBlock(k.Ct, pt);
    ASSERT_EQ(::Twofish::Test::ToHex(ct), ::Twofish::Test::ToHex(k.Ct)) << GetParam() << " line " << k.Line;
    ASSERT_EQ(::Twofish::Test::ToHex(pt), ::Twofish::Test::ToHex(k.Pt)) << GetParam() << " line " << k.Line;
    ++sizes[(k.Bits - 128) / 64];
  }
  // Every file covers all three key sizes.
  for (int n : sizes) EXPECT_GT(n, 0);
}

INSTANTIATE_TEST_SUITE_P(Tables, KnownAnswers, testing::Values("ecb_tbl.txt", "ecb_vk.txt", "ecb_vt.txt"));

}  // namespace
}  // namespace Twofish
