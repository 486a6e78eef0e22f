// What every mode shares: the raw key, the checks of sizes and overlap, the
// tag comparison and the wiping of key-derived state.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <new>
#include <vector>

#include <twofish/ModeKey.h>
#include <twofish/Twofish.h>
#include "core/dispatch/Selection.h"
#include "core/front/KeySchedule.h"
#include "modes/Arguments.h"
#include "modes/TagCompare.h"

namespace Twofish::Test {
namespace {

// Repeatable test bytes 1, 8, 15 and so on. The step of 7 is odd, so no two of the first 256 are
// equal, and the first zero comes at index 73, past the sizes used here.
std::vector<std::uint8_t> Counting(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return v;
}

TEST(ModeKey, TakesTheRawKeyOfEachSizeAsTheCoreDoes) {
  for (std::size_t bytes : {16u, 24u, 32u}) {
    const auto raw = Counting(bytes);
    const TModeKey key(raw);
    Core::Key expected{};
    Core::KeySetup(*Core::Selected().Keys, raw, static_cast<std::int32_t>(bytes), static_cast<std::int32_t>(bytes * 8),
                   expected);
    EXPECT_EQ(key.State().Bits, static_cast<std::int32_t>(bytes * 8));
    // The whole Key is compared, so parts that a shorter key leaves unused count too; expected
    // starts from zeros.
    EXPECT_EQ(std::memcmp(&key.State(), &expected, sizeof expected), 0) << bytes;
  }
}

TEST(ModeKey, RefusesOtherLengthsSayingWhichAreAllowed) {
  for (std::size_t bytes : {0u, 1u, 15u, 17u, 20u, 31u, 33u, 64u}) {
    const auto raw = Counting(bytes);
    // A try block instead of EXPECT_THROW lets the test read the message; rfind with position 0
    // matches only at the start of the text.
    try {
      TModeKey key(raw);
      ADD_FAILURE() << bytes << " bytes taken";
    } catch (const EKeyError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Twofish: ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find("16, 24 or 32"), std::string::npos) << e.what();
    }
  }
}

TEST(Arguments, SameStartOrApartIsAllowedAnyOtherOverlapIsNot) {
  std::array<std::uint8_t, 64> m{};
  const std::uint8_t* p = m.data();
  struct Case {
    const char* Name;
    std::size_t InAt, InSize, OutAt, OutSize;
    bool Allowed;
  };
  // Ranges are half open: [0,16) and [16,32) share no byte, while an output at 15 shares byte 15.
  // Equal starts are allowed even if the sizes differ, and an empty range overlaps nothing.
  const Case cases[] = {
      {"in place", 0, 32, 0, 32, true},
      {"in place, output longer", 0, 16, 0, 32, true},
      {"apart", 0, 16, 32, 16, true},
      {"adjacent", 0, 16, 16, 16, true},
      {"adjacent the other way", 16, 16, 0, 16, true},
      {"empty output inside", 0, 32, 8, 0, true},
      {"output starts inside", 0, 32, 1, 32, false},
      {"input starts inside", 1, 32, 0, 32, false},
      {"last byte shared", 0, 16, 15, 16, false},
      {"output inside input", 0, 32, 8, 8, false},
      {"input inside output", 8, 8, 0, 32, false},
  };
  for (const Case& c : cases) {
    const std::span<const std::uint8_t> in(p + c.InAt, c.InSize), out(p + c.OutAt, c.OutSize);
    if (c.Allowed)
      EXPECT_NO_THROW(Modes::RequireInPlaceOrApart(in, out)) << c.Name;
    else
      EXPECT_THROW(Modes::RequireInPlaceOrApart(in, out), EInputError) << c.Name;
  }
}

TEST(Arguments, SizeErrorsNameTheArgumentAndTheSizes) {
  EXPECT_NO_THROW(Modes::RequireSize("output", 32, 32));
  try {
    Modes::RequireSize("output", 31, 32);
    ADD_FAILURE();
  } catch (const EInputError& e) {
    EXPECT_STREQ(e.what(), "Twofish: the output must be 32 bytes, not 31");
  }
  // Both limits are inclusive: 1 and 15 pass, 0 and 16 throw.
  EXPECT_NO_THROW(Modes::RequireSizeWithin("nonce", 1, 1, 15));
  EXPECT_NO_THROW(Modes::RequireSizeWithin("nonce", 15, 1, 15));
  EXPECT_THROW(Modes::RequireSizeWithin("nonce", 0, 1, 15), EInputError);
  EXPECT_THROW(Modes::RequireSizeWithin("nonce", 16, 1, 15), EInputError);
}

TEST(TagCompare, EveryByteCountsAndLengthsMustMatch) {
  const auto tag = Counting(16);
  EXPECT_TRUE(Modes::TagsEqual(tag, tag));
  // Flips one bit at a time, 128 in all, so a comparison that skips a byte or a bit fails. The
  // inner loop ends when 0x80 shifted left is cut to zero by the cast.
  for (std::size_t i = 0; i < tag.size(); ++i)
    for (std::uint8_t bit = 1; bit != 0; bit = static_cast<std::uint8_t>(bit << 1)) {
      auto other = tag;
      other[i] ^= bit;
      EXPECT_FALSE(Modes::TagsEqual(tag, other)) << "byte " << i << " bit " << int(bit);
    }
  // A matching prefix is not enough, whereas two empty tags are equal.
  EXPECT_FALSE(Modes::TagsEqual(tag, std::span(tag).first(15)));
  EXPECT_TRUE(Modes::TagsEqual({}, {}));
}

struct Secret {
  std::uint8_t Bytes[40];
};

TEST(Wiped, MovingLeavesZerosBehindAndCarriesTheBytes) {
  TWiped<Secret> a;
  std::memset(a->Bytes, 0xA5, sizeof a->Bytes);
  // The first move constructs and the second assigns, so both paths must carry the bytes and clear
  // their source. The test relies on a and b staying readable after the move.
  TWiped<Secret> b(std::move(a));
  TWiped<Secret> c;
  c = std::move(b);
  const Secret zero{};
  EXPECT_EQ(std::memcmp(a->Bytes, zero.Bytes, sizeof zero.Bytes), 0);
  EXPECT_EQ(std::memcmp(b->Bytes, zero.Bytes, sizeof zero.Bytes), 0);
  for (std::uint8_t v : c->Bytes) EXPECT_EQ(v, 0xA5);
}

TEST(Wiped, DestroyingLeavesZeros) {
  // The object lives in a local array, so its bytes can be read after the explicit destructor
  // call; placement new needs the alignment.
  alignas(TWiped<Secret>) std::uint8_t room[sizeof(TWiped<Secret>)];
  auto* w = new (room) TWiped<Secret>();
  std::memset((*w)->Bytes, 0x5A, sizeof(Secret));
  w->~TWiped<Secret>();
  for (std::uint8_t v : room) EXPECT_EQ(v, 0);
}

}  // namespace
}  // namespace Twofish::Test

namespace Twofish::Test {
namespace {

// Every byte a mode object holds is key-derived or position, so once it is
// destroyed, or moved from, its memory holds only zeros.
template <class T, class Make, class Use>
void LeavesOnlyZeros(const char* Name, Make&& MakeOne, Use&& UseOne) {
  // The zeros at the start matter: padding that no constructor writes could otherwise fail the
  // byte checks.
  alignas(T) std::uint8_t room[sizeof(T)] = {};
  T* t = new (room) T(MakeOne());
  UseOne(*t);
  T moved(std::move(*t));
  for (std::size_t i = 0; i < sizeof room; ++i) ASSERT_EQ(room[i], 0) << Name << " moved from, byte " << i;
  *t = std::move(moved);
  // Once assigned back, the object must work again, then leave zeros through its destructor as
  // well.
  UseOne(*t);
  t->~T();
  for (std::size_t i = 0; i < sizeof room; ++i) ASSERT_EQ(room[i], 0) << Name << " destroyed, byte " << i;
}

// The CTR and CMAC lengths stop mid-block: 21 bytes end 5 into the second block and 23 end 7 into
// it, so partly used blocks must be wiped as well. Seal needs 16 bytes more than its data for the
// tag.
TEST(Wiped, ModeObjectsLeaveOnlyZerosWhenDestroyedOrMovedFrom) {
  const auto key = Counting(32), counter = Counting(16), data = Counting(40);
  LeavesOnlyZeros<TCtr>("TCtr", [&] { return TCtr(key, counter); }, [&](TCtr& c) {
    std::vector<std::uint8_t> out(21);
    c.Apply(std::span(data).first(21), out);
  });
  LeavesOnlyZeros<TGcm>("TGcm", [&] { return TGcm(key); }, [&](TGcm& g) {
    std::vector<std::uint8_t> out(data.size() + 16);
    g.Seal(std::span(counter).first(12), {}, data, out);
  });
  LeavesOnlyZeros<TCmac>("TCmac", [&] { return TCmac(key); }, [&](TCmac& m) { m.Update(std::span(data).first(23)); });
}

}  // namespace
}  // namespace Twofish::Test
