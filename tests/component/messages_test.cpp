// The messages an application can compare with: each failure raises its
// constant from <twofish/Messages.h>, word for word, in the class it belongs to.
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include <twofish/Messages.h>
#include <twofish/Twofish.h>

#include "support/BulkModel.h"

namespace Twofish {
namespace {

using Test::Keyed;

// Runs Action and turns its outcome into text, so that a wrong class or a missing throw fails the
// caller's comparison with a readable value instead of ending the test. What is not a
// std::exception passes through.
template <class E>
std::string Raised(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const E& Error) {
    // This handler has to stand before the std::exception one, which would otherwise take E as
    // well if E derives from it.
    return Error.Message();
  } catch (const std::exception& Other) {
    return std::string("another class: ") + Other.what();
  }
  return "nothing raised";
}

TEST(Messages, EachFailureRaisesItsConstant) {
  TMemoryStream Empty;
  TMemoryStream Out;
  std::string Text;
  struct TCase {
    std::string_view Expected;
    std::function<std::string()> Run;
  };
  // The lambdas hold Empty, Out and Text by reference and nothing runs while the table is built;
  // each operation starts when the loop below calls Run.
  const TCase Cases[] = {
      {Messages::KeyNotSet, [&] { return Raised<EKeyError>([&] { TTwofish().CBCMACString(Text); }); }},
      {Messages::IVNotSet, [&] {
         // A key is set but no IV is loaded, so the key check passes and the missing IV is what
         // CBC fails on.
         return Raised<EKeyError>([&] {
           TTwofish T;
           T.SetCipherMode(TCipherMode::CBC);
           T.InitialiseString("k");
           T.EncryptString("x", Text);
         });
       }},
      {Messages::ZeroLengthKey, [&] { return Raised<EKeyError>([] { TTwofish().InitialiseString(""); }); }},
      {Messages::KeyTooLong, [&] { return Raised<EKeyError>([] { TTwofish().InitialiseString(std::string(157, 'k')); }); }},
      {Messages::MacNeedsCBC, [&] { return Raised<EKeyError>([&] { Keyed(TCipherMode::ECB)->CBCMACString(Text); }); }},
      {Messages::BadBufferCount, [&] { return Raised<EInputError>([] { Keyed(TCipherMode::ECB)->EncryptBuffer(15); }); }},
      {Messages::BadLength,
       [&] { return Raised<EInputError>([&] { Keyed(TCipherMode::ECB)->DecryptStream(Empty, Out); }); }},
      {Messages::StringTooShort,
       [&] { return Raised<EInputError>([&] { Keyed(TCipherMode::ECB)->DecryptString("", Text); }); }},
      {Messages::SameStream, [&] { return Raised<EFileError>([&] { Keyed(TCipherMode::ECB)->EncryptStream(Out, Out); }); }},
      {Messages::InputNotFound,
       [&] { return Raised<EFileError>([] { Keyed(TCipherMode::ECB)->EncryptFile("no such file", "out"); }); }},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Run(), C.Expected);
  // Every expected constant must begin with the shared prefix, which WithoutPrefix takes off.
  for (const auto& C : Cases) EXPECT_EQ(C.Expected.substr(0, Messages::Prefix.size()), Messages::Prefix);
  EXPECT_EQ(Messages::WithoutPrefix(Messages::IVNotSet), "IV not set");
  // Text that does not begin with the prefix comes back unchanged.
  EXPECT_EQ(Messages::WithoutPrefix("cannot read 'x'"), "cannot read 'x'");
}

}  // namespace
}  // namespace Twofish
