// The form store: the text it writes, reading it back, and refusing bad text
// without touching the component.
#include "platform/frame/FormStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <tuple>

#include "Gadget.h"
#include <twofish/Exception.h>

namespace Twofish::Platform::Testing {
namespace {

using TState = std::tuple<std::string, std::int64_t, TShade, std::int64_t, std::string>;

// Packs the five writable properties into one tuple, so a single comparison covers a whole gadget.
// Serial is absent because it is read-only. A new writable property must be added here and to
// TState, or the tests that expect no change will miss it.
TState StateOf(const TGadget& G) { return {G.Name(), G.Tag(), G.Shade(), G.Size(), G.Caption()}; }

class FormStore : public ::testing::Test {
 protected:
  void SetUp() override {
    GadgetClass();
    G.SetName("Gadget1");
    G.SetShade(TShade::Green);
    G.SetCaption("It's");
  }
  TGadget G;
};

TEST_F(FormStore, WritesNameClassAndStoredProperties) {
  // Tag and Size sit at their defaults; Serial is read-only.
  EXPECT_EQ(WriteComponentText(G),
            "object Gadget1: TGadget\n"
            "  Shade = Green\n"
            "  Caption = 'It''s'\n"
            "end\n");
  // The expected lines follow property order, not the order of these calls. An empty name also
  // drops the colon from the object line, and Size appears because 11 differs from its default of
  // 10.
  G.SetTag(-5);
  G.SetSize(11);
  G.SetName("");
  G.SetShade(TShade::Red);  // no default: written even at zero
  EXPECT_EQ(WriteComponentText(G),
            "object TGadget\n"
            "  Tag = -5\n"
            "  Shade = Red\n"
            "  Size = 11\n"
            "  Caption = 'It''s'\n"
            "end\n");
}

// Each property takes one line of text, so a line feed inside a caption has no written form. The
// writer must refuse it rather than give text that cannot be read back.
TEST_F(FormStore, StringWithControlCharacterIsNotWritten) {
  G.SetCaption("two\nlines");
  EXPECT_THROW(WriteComponentText(G), Exception);
}

TEST_F(FormStore, RoundTripRestoresEveryProperty) {
  // The magnitude of INT64_MIN does not fit in a signed 64-bit integer, so a reader that parsed
  // the digits first and negated afterwards would fail here.
  G.SetTag(INT64_MIN);
  G.SetSize(INT64_MAX);
  // Quotes, an equals sign and the word end all mean something to the format; inside a quoted
  // string they must stay plain characters.
  G.SetCaption("a 'quoted' = end");
  for (const TShade S : {TShade::Red, TShade::Green, TShade::Blue}) {
    G.SetShade(S);
    TGadget Copy;
    ReadComponentText(Copy, WriteComponentText(G));
    EXPECT_EQ(StateOf(Copy), StateOf(G));
    const auto Made = CreateComponentFromText(WriteComponentText(G));
    const auto* AsGadget = dynamic_cast<const TGadget*>(Made.get());
    // Must be an ASSERT, since the next line dereferences the pointer.
    ASSERT_NE(AsGadget, nullptr);
    EXPECT_EQ(StateOf(*AsGadget), StateOf(G));
  }
}

// The writer omits defaults and the reader does not reset what is omitted. Text from a gadget of
// Size 10, read into one of Size 77, therefore leaves 77, which is why the round trip reads into a
// fresh gadget.
TEST_F(FormStore, ReadingLeavesUnmentionedPropertiesAlone) {
  G.SetSize(77);
  ReadComponentText(G, "object Gadget1: TGadget\n  Shade = Blue\nend\n");
  EXPECT_EQ(G.Shade(), TShade::Blue);
  EXPECT_EQ(G.Size(), 77);
  EXPECT_EQ(G.Caption(), "It's");
}

TEST_F(FormStore, AcceptsCaseSpacingBlankLinesAndCrLf) {
  ReadComponentText(G,
                    "\r\n  OBJECT   Renamed :  tgadget \r\n\r\n"
                    "\tshade=bLUE\r\n  SIZE =  +12 \r\n  caption = ''\r\n  End \r\n\n");
  EXPECT_EQ(StateOf(G), TState("Renamed", 0, TShade::Blue, 12, ""));
  // The name is the exception to leaving things alone: an object line without one clears it. The
  // last line needs no line break.
  ReadComponentText(G, "object TGadget\nend");
  EXPECT_EQ(G.Name(), "");
}

struct BadText {
  const char* Text;
  const char* InMessage;  // a part of the message that names the fault
};

TEST_F(FormStore, BadTextRaisesAndChangesNothing) {
  // Many cases put a valid new name or Shade before the fault, so a reader that applied values as
  // it parsed would be caught by the state check. The last case parses fully and fails only when
  // Caption is refused, so Shade and the name must be unchanged even then.
  const BadText Cases[] = {
      {"", "empty"},
      {"\n \n", "empty"},
      {"object Gadget1: TGadget\n  Shade = Blue\n", "without 'end'"},
      {"object Gadget1: TOther\nend\n", "wrong class"},
      {"objects Gadget1: TGadget\nend\n", "object Name: Class"},
      {"object\nend\n", "object Name: Class"},
      {"object 1st: TGadget\nend\n", "name"},
      {"object Gadget1:\nend\n", "class name"},
      {"object Renamed: TGadget\n  Colour = Red\nend\n", "unknown property 'Colour'"},
      {"object Renamed: TGadget\n  Shade = Purple\nend\n", "unknown value 'Purple' for property Shade"},
      {"object Renamed: TGadget\n  Shade = 2\nend\n", "Shade"},
      {"object Renamed: TGadget\n  Shade =\nend\n", "Shade"},
      {"object Renamed: TGadget\n  Size = 12x\nend\n", "integer"},
      {"object Renamed: TGadget\n  Size = 99999999999999999999\nend\n", "integer"},
      {"object Renamed: TGadget\n  Size = - 1\nend\n", "integer"},
      {"object Renamed: TGadget\n  Caption = 'open\nend\n", "string"},
      {"object Renamed: TGadget\n  Caption = 'a'b'\nend\n", "string"},
      {"object Renamed: TGadget\n  Caption = bare\nend\n", "string"},
      {"object Renamed: TGadget\n  Caption = 'tab\there'\nend\n", "string"},
      {"object Renamed: TGadget\n  Serial = 5\nend\n", "read-only"},
      {"object Renamed: TGadget\n  Name = 'Other'\nend\n", "object line"},
      {"object Renamed: TGadget\n  Shade = Blue\n  shade = Red\nend\n", "twice"},
      {"object Renamed: TGadget\n  Shade Blue\nend\n", "Property = Value"},
      {"object Renamed: TGadget\n   = Blue\nend\n", "property name"},
      {"object Renamed: TGadget\n  object Inner: TGadget\n  end\nend\n", "nested"},
      {"object Renamed: TGadget\n  Shade = Blue\nend\nend\n", "after 'end'"},
      {"object Renamed: TGadget\n  Shade = Blue\n  Caption = 'Refused'\nend\n", "Caption refused"},
  };
  // Taken once for all cases, as they share G; a change leaked by one case also fails those after
  // it.
  const TState Before = StateOf(G);
  for (const BadText& C : Cases) {
    try {
      ReadComponentText(G, C.Text);
      ADD_FAILURE() << "accepted: " << C.Text;
    } catch (const Exception& E) {
      EXPECT_NE(E.Message().find(C.InMessage), std::string::npos) << E.Message();
    }
    EXPECT_EQ(StateOf(G), Before) << C.Text;
  }
}

TEST_F(FormStore, NameClashWithSiblingRaisesAndChangesNothing) {
  TComponent Owner;
  auto* First = new TGadget(&Owner);
  auto* Second = new TGadget(&Owner);
  First->SetName("Taken");
  Second->SetName("Mine");
  EXPECT_THROW(ReadComponentText(*Second, "object Taken: TGadget\n  Shade = Blue\nend\n"), Exception);
  // Red and 10 are the defaults, so the Blue in the text must not survive the refused name.
  EXPECT_EQ(StateOf(*Second), TState("Mine", 0, TShade::Red, 10, ""));
}

TEST(FormStoreClasses, UnregisteredOrUnknownClassRaises) {
  class TUnlisted : public TComponent {};
  TUnlisted U;
  EXPECT_THROW(WriteComponentText(U), Exception);
  // The text names the object's own class, so the refusal comes from the missing registration and
  // not from a class mismatch. The registered base TComponent must not stand in for it.
  EXPECT_THROW(ReadComponentText(U, "object TUnlisted\nend\n"), Exception);
  EXPECT_THROW(CreateComponentFromText("object X: TNoSuchClass\nend\n"), Exception);
}

// Damaged forms must give an Exception or a clean read, never a crash or any
// other exception; whatever is accepted must write back to text that reads.
TEST_F(FormStore, DamagedTextNeverBreaksTheReader) {
  G.SetTag(123);
  G.SetSize(-4);
  const std::string Good = WriteComponentText(G);
  // The fixed seed gives the same damaged texts on every run, so a failure can be repeated. Adding
  // or reordering draws changes all later rounds.
  std::mt19937 Random(2024);
  static constexpr char Bytes[] = "objectend:=' \n\r\t-+0123456789RedGreenBlueTagSizeShadeCaption\x00\xff";
  const std::string Alphabet(Bytes, sizeof Bytes - 1);  // the NUL included
  int Accepted = 0;
  for (int Round = 0; Round < 3000; ++Round) {
    std::string Text = Good;
    const int Edits = 1 + static_cast<int>(Random() % 4);
    for (int E = 0; E < Edits; ++E) {
      // At may equal the size, which is valid for an insert at the end; erasing and overwriting
      // skip that position, so an edit may do nothing.
      const std::size_t At = Random() % (Text.size() + 1);
      const char C = Alphabet[Random() % Alphabet.size()];
      switch (Random() % 3) {
        case 0: Text.insert(At, 1, C); break;
        case 1: if (At < Text.size()) Text.erase(At, 1); break;
        default: if (At < Text.size()) Text[At] = C; break;
      }
    }
    TGadget Target;
    try {
      ReadComponentText(Target, Text);
    } catch (const Exception&) {
      // Target began as a fresh gadget, so a refused text must leave it equal to one.
      EXPECT_EQ(StateOf(Target), StateOf(TGadget())) << Text;
      continue;
    }
    ++Accepted;
    TGadget Again;
    // Writing is inside the check too: an accepted text must not leave a value the writer refuses,
    // such as a control character in Caption.
    EXPECT_NO_THROW(ReadComponentText(Again, WriteComponentText(Target))) << Text;
    EXPECT_EQ(StateOf(Again), StateOf(Target)) << Text;
  }
  // Without an accepted text the write-back checks above would never run, and the test would pass
  // without them.
  EXPECT_GT(Accepted, 0);
}

}  // namespace
}  // namespace Twofish::Platform::Testing
