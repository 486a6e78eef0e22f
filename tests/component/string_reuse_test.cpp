// EncryptString builds raw ciphertext in the output string's own memory: what
// the string held before, longer or shorter, leaves no trace in the result.
#include <gtest/gtest.h>

#include <string>

#include <twofish/Twofish.h>

namespace Twofish {
namespace {

TEST(StringReuse, EarlierOutputContentLeavesNoTrace) {
  const std::string key = "string reuse key";
  const std::string iv = "string reuse iv.";
  for (const std::size_t n : {0u, 5u, 16u, 100u, 4096u}) {
    const std::string plain(n, 'p');
    TTwofish fresh, reused;
    for (TTwofish* t : {&fresh, &reused}) {
      t->SetCipherMode(TCipherMode::CBC);
      t->SetStringMode(TStringMode::smNormal);
      t->InitialiseString(key);
    }
    fresh.LoadIVString(iv);
    std::string want;
    fresh.EncryptString(plain, want);
    ASSERT_EQ(want.size(), (n / 16 + 1) * 16);

    for (const std::size_t before : {std::size_t{0}, std::size_t{3}, n + 40, std::size_t{10000}}) {
      std::string out(before, 'x');
      reused.LoadIVString(iv);
      reused.EncryptString(plain, out);
      EXPECT_EQ(out, want) << n << " bytes over " << before;
      std::string back;
      reused.LoadIVString(iv);
      reused.DecryptString(out, back);
      EXPECT_EQ(back, plain);
    }
  }
}

}  // namespace
}  // namespace Twofish
