// TTwofish's published properties as the designer and the form store see
// them, and its place on the palette.
#include "component/Published.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frame/FormStore.h"
#include "platform/frame/Palette.h"
#include "platform/frame/TypeInfo.h"
#include "support/FieldAccess.h"

namespace Twofish {
namespace {

using Platform::GetPropList;
using Platform::ReadComponentText;
using Platform::WriteComponentText;

// One expected property. Values stands in ordinal order, because the round-trip test looks a name
// up by the same number it casts to the enumeration.
struct Published {
  const char* Name;
  const char* TypeName;
  std::vector<std::string> Values;
};

// Rows follow the order in which the class lists the properties and the form text writes them. The
// tests pick rows by position, so moving one breaks them.
const Published Expected[] = {
    {"CipherMode", "TCipherMode", {"ECB", "CBC", "CFB", "OFB"}},
    {"KeySize", "TKeySize", {"Small128", "Med192", "Large256"}},
    {"StringMode", "TStringMode", {"smEncode", "smNormal"}},
};

TEST(Published, ClassListsBasePropertiesThenItsThreeEnumerations) {
  const Platform::TClassInfo& Class = TTwofishClass();
  EXPECT_EQ(Class.ClassName, "TTwofish");
  const auto Props = GetPropList(Class);
  // Fatal on a mismatch, since the loop below reads up to Props[4].
  ASSERT_EQ(Props.size(), 5u);
  EXPECT_EQ(Props[0]->Name, "Name");
  EXPECT_EQ(Props[1]->Name, "Tag");
  for (std::size_t I = 0; I < 3; ++I) {
    const Platform::TPropInfo& P = *Props[I + 2];
    EXPECT_EQ(P.Name, Expected[I].Name);
    // Checked fatally before EnumType is followed for the type and value names.
    ASSERT_EQ(P.Kind, Platform::TTypeKind::tkEnumeration);
    EXPECT_EQ(P.EnumType->Name, Expected[I].TypeName);
    EXPECT_EQ(std::vector<std::string>(P.EnumType->ValueNames.begin(), P.EnumType->ValueNames.end()),
              Expected[I].Values);
    EXPECT_NE(P.Set, nullptr) << P.Name;
    EXPECT_FALSE(P.Default) << P.Name << " must always be stored";
  }
}

// Tag is absent from the expected text although the class publishes it: an untouched Tag is left
// out, while the three enumerations are written even at their initial values.
TEST(Published, NewComponentStoresAllThreeDefaults) {
  TTwofish T;
  T.SetName("Twofish1");
  EXPECT_EQ(WriteComponentText(T),
            "object Twofish1: TTwofish\n"
            "  CipherMode = ECB\n"
            "  KeySize = Small128\n"
            "  StringMode = smEncode\n"
            "end\n");
}

TEST(Published, EveryValueRoundTripsThroughTheFormStore) {
  // The bounds are the lengths of the Values lists, giving 4 * 3 * 2 = 24 combinations. For
  // example, M = 1, K = 2, S = 0 must write CBC, Large256 and smEncode.
  for (std::size_t M = 0; M < 4; ++M)
    for (std::size_t K = 0; K < 3; ++K)
      for (std::size_t S = 0; S < 2; ++S) {
        TTwofish T;
        T.SetName("Cipher");
        // A changed Tag makes its line appear, so the base property is carried through the text as
        // well.
        T.SetTag(9);
        T.SetCipherMode(static_cast<TCipherMode>(M));
        T.SetKeySize(static_cast<TKeySize>(K));
        T.SetStringMode(static_cast<TStringMode>(S));
        const std::string Text = WriteComponentText(T);
        EXPECT_EQ(Text, "object Cipher: TTwofish\n  Tag = 9\n  CipherMode = " + Expected[0].Values[M] +
                            "\n  KeySize = " + Expected[1].Values[K] + "\n  StringMode = " + Expected[2].Values[S] +
                            "\nend\n");
        // A fresh component, so whatever matches T afterwards came from the text.
        TTwofish Copy;
        ReadComponentText(Copy, Text);
        EXPECT_EQ(Copy.Name(), "Cipher");
        EXPECT_EQ(Copy.Tag(), 9);
        EXPECT_EQ(Copy.CipherMode(), T.CipherMode());
        EXPECT_EQ(Copy.KeySize(), T.KeySize());
        EXPECT_EQ(Copy.StringMode(), T.StringMode());
      }
}

TEST(Published, ReadingAFormSetsThePropertiesAndNothingElse) {
  TTwofish T;
  // Keyed while KeySize is still Small128. The form later sets Large256, yet the key in use must
  // stay at 128 bits.
  T.InitialiseString(std::string(16, 'k'));
  T.LoadIVString("0123456789abcdef");
  TTwofishInspector In(T);
  // A copy taken before the read, to compare with the chain afterwards.
  const TBlock Chain = In.Chain();
  // StringMode is left out of this text and so must keep its value.
  ReadComponentText(T, "object Twofish1: TTwofish\n  CipherMode = OFB\n  KeySize = Large256\nend\n");
  EXPECT_EQ(T.CipherMode(), TCipherMode::OFB);
  EXPECT_EQ(T.KeySize(), TKeySize::Large256);
  EXPECT_EQ(T.StringMode(), TStringMode::smEncode);
  EXPECT_TRUE(In.KeySet());
  EXPECT_TRUE(In.IVSet());
  EXPECT_EQ(In.KeyBits(), 128);  // no re-key
  EXPECT_EQ(In.Chain(), Chain);
}

// Each text carries a new name, and three put a valid CipherMode line ahead of the fault, so a
// reader that applied lines as it went would be caught. The last text lacks its closing end.
TEST(Published, UnknownNamesOrWrongClassRaiseAndChangeNothing) {
  const char* Bad[] = {
      "object Renamed: TTwofish\n  CipherMode = CBC\n  Padding = None\nend\n",
      "object Renamed: TTwofish\n  CipherMode = CBC\n  KeySize = Large512\nend\n",
      "object Renamed: TTwofish\n  StringMode = encode\nend\n",
      "object Renamed: TTwofish\n  CipherMode = CTR\nend\n",
      "object Renamed: TComponent\nend\n",
      "object Renamed: TTwofish\n  CipherMode = CBC\n",
  };
  TTwofish T;
  T.SetName("Kept");
  // These three values differ from a new component's and from those in the texts, so both a reset
  // and a partial read would alter the snapshot.
  T.SetCipherMode(TCipherMode::CFB);
  T.SetKeySize(TKeySize::Med192);
  T.SetStringMode(TStringMode::smNormal);
  const std::string Before = WriteComponentText(T);
  for (const char* Text : Bad) {
    EXPECT_THROW(ReadComponentText(T, Text), Exception) << Text;
    EXPECT_EQ(WriteComponentText(T), Before) << Text;
  }
}

TEST(Published, FormTextCreatesATwofish) {
  const auto Made = Platform::CreateComponentFromText("object Made: TTwofish\n  KeySize = Med192\nend\n");
  // The cast proves the concrete class was built from the name in the text; the fatal check guards
  // the dereferences after it.
  const auto* T = dynamic_cast<const TTwofish*>(Made.get());
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(T->Name(), "Made");
  EXPECT_EQ(T->KeySize(), TKeySize::Med192);
  // A property the text omits keeps its initial value.
  EXPECT_EQ(T->CipherMode(), TCipherMode::ECB);
}

TEST(Published, RegisterPutsTheOneClassOnCrypto) {
  Register();
  Register();  // a second call adds nothing
  const auto Classes = Platform::PaletteClasses("Crypto");
  ASSERT_EQ(Classes.size(), 1u);
  // Compares addresses: the palette must hold the very class record that TTwofishClass returns,
  // not an equal one.
  EXPECT_EQ(Classes[0], &TTwofishClass());
}

TEST(Published, OwnerFreesItsCiphers) {
  TComponent Owner;
  // Owner deletes both ciphers when it leaves scope, so the test must not. One is keyed and the
  // other is not, which covers destruction in either state.
  auto* T = new TTwofish(&Owner);
  T->InitialiseString("key");
  new TTwofish(&Owner);
  EXPECT_EQ(Owner.ComponentCount(), 2);
  EXPECT_EQ(T->Owner(), &Owner);
  // Freed with Owner; the sanitizer build reports a leak or double free.
}

}  // namespace
}  // namespace Twofish
