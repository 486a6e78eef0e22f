// The form store. Reading is two passes: parse and check every line into a
// list of assignments, then apply them; should a setter still refuse, the
// values already set are put back, so a failed read changes nothing.
#include "platform/frame/FormStore.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/frame/ClassRegistry.h"
#include <twofish/Exception.h>
#include "platform/frame/Identifier.h"
#include "platform/frame/TypeInfo.h"

namespace Twofish::Platform {
namespace {

constexpr bool IsBlank(char C) noexcept { return C == ' ' || C == '\t' || C == '\r'; }

std::string_view Trim(std::string_view S) noexcept {
  while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
  return S;
}

// Strings are kept to one line of printable text, so that any text the
// store writes reads back and any text it reads writes out again.
constexpr bool IsControl(char C) noexcept { return static_cast<unsigned char>(C) < 0x20 || C == 0x7F; }

std::string Quote(std::string_view S) {
  std::string Out = "'";
  for (const char C : S) {
    if (C == '\'') Out += '\'';
    Out += C;
  }
  return Out + "'";
}

// --- writing ---

std::string ValueText(const TComponent& Object, const TPropInfo& Prop) {
  const TPropValue Value = GetPropValue(Object, Prop);
  switch (Prop.Kind) {
    case TTypeKind::tkInteger:
      return std::to_string(std::get<std::int64_t>(Value));
    case TTypeKind::tkEnumeration: {
      const std::string_view Name = GetEnumName(*Prop.EnumType, std::get<std::int64_t>(Value));
      if (Name.empty()) throw Exception("Property " + std::string(Prop.Name) + " holds a value outside its type");
      return std::string(Name);
    }
    case TTypeKind::tkString:
      break;
  }
  const std::string& Text = std::get<std::string>(Value);
  for (const char C : Text)
    if (IsControl(C))
      throw Exception("Property " + std::string(Prop.Name) + " holds a control character, which cannot be stored");
  return Quote(Text);
}

bool IsStored(const TComponent& Object, const TPropInfo& Prop) {
  if (Prop.Set == nullptr || SameText(Prop.Name, "Name")) return false;
  if (!Prop.Default) return true;
  const TPropValue Value = GetPropValue(Object, Prop);
  return !std::holds_alternative<std::int64_t>(Value) || std::get<std::int64_t>(Value) != *Prop.Default;
}

const TClassInfo& RegisteredClassOf(const TComponent& Object) {
  const TClassInfo* Class = ClassOf(Object);
  if (Class == nullptr) throw Exception("The component's class is not registered");
  return *Class;
}

// --- reading ---

struct TAssignment {
  const TPropInfo* Prop;
  TPropValue Value;
};

struct TParsedForm {
  std::string Name;
  std::string ClassName;
  std::vector<TAssignment> Assignments;
};

// Splits the text into lines, numbered from 1, trimmed; blank lines skipped.
class TLineReader {
 public:
  explicit TLineReader(std::string_view Text) : FRest(Text) {}

  std::optional<std::string_view> Next() {
    while (FHasMore) {
      const std::size_t End = FRest.find('\n');
      std::string_view Line = FRest.substr(0, End);
      if (End == std::string_view::npos) {
        FHasMore = false;
      } else {
        FRest.remove_prefix(End + 1);
      }
      ++FNumber;
      Line = Trim(Line);
      if (!Line.empty()) return Line;
    }
    return std::nullopt;
  }

  std::string Where() const { return "line " + std::to_string(FNumber); }

 private:
  std::string_view FRest;
  bool FHasMore = true;
  std::size_t FNumber = 0;
};

[[noreturn]] void Fail(const TLineReader& Lines, const std::string& What) {
  throw Exception("Form text, " + Lines.Where() + ": " + What);
}

bool StartsWithKeyword(std::string_view Line, std::string_view Keyword) {
  return Line.size() > Keyword.size() && SameText(Line.substr(0, Keyword.size()), Keyword) &&
         IsBlank(Line[Keyword.size()]);
}

void ParseHeader(const TLineReader& Lines, std::string_view Line, TParsedForm& Form) {
  if (!StartsWithKeyword(Line, "object")) Fail(Lines, "expected 'object Name: Class'");
  std::string_view Rest = Trim(Line.substr(6));
  std::string_view Name;
  const std::size_t Colon = Rest.find(':');
  if (Colon != std::string_view::npos) {
    Name = Trim(Rest.substr(0, Colon));
    Rest = Trim(Rest.substr(Colon + 1));
  }
  if (!Name.empty() && !IsIdent(Name)) Fail(Lines, "the component name is not an identifier");
  if (!IsIdent(Rest)) Fail(Lines, "the class name is not an identifier");
  Form.Name = Name;
  Form.ClassName = Rest;
}

std::optional<std::int64_t> ParseInteger(std::string_view Text) {
  if (!Text.empty() && Text.front() == '+') Text.remove_prefix(1);
  std::int64_t Value = 0;
  const char* End = Text.data() + Text.size();
  const auto [Ptr, Error] = std::from_chars(Text.data(), End, Value);
  if (Text.empty() || Error != std::errc() || Ptr != End) return std::nullopt;
  return Value;
}

std::optional<std::string> ParseQuoted(std::string_view Text) {
  if (Text.size() < 2 || Text.front() != '\'' || Text.back() != '\'') return std::nullopt;
  Text = Text.substr(1, Text.size() - 2);
  std::string Out;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (IsControl(Text[I])) return std::nullopt;
    if (Text[I] == '\'') {
      if (I + 1 >= Text.size() || Text[I + 1] != '\'') return std::nullopt;
      ++I;
    }
    Out += Text[I];
  }
  return Out;
}

TPropValue ParseValue(const TLineReader& Lines, const TPropInfo& Prop, std::string_view Text) {
  const std::string Name(Prop.Name);
  switch (Prop.Kind) {
    case TTypeKind::tkInteger:
      if (const auto Value = ParseInteger(Text)) return *Value;
      Fail(Lines, "invalid integer value for property " + Name);
    case TTypeKind::tkEnumeration: {
      const TEnumTypeInfo& Type = *Prop.EnumType;
      if (!IsIdent(Text)) Fail(Lines, "invalid value for property " + Name + " of type " + std::string(Type.Name));
      if (const auto Value = GetEnumValue(Type, Text)) return *Value;
      Fail(Lines, "unknown value '" + std::string(Text) + "' for property " + Name + " of type " +
                      std::string(Type.Name));
    }
    case TTypeKind::tkString:
      break;
  }
  if (auto Value = ParseQuoted(Text)) return std::move(*Value);
  Fail(Lines, "invalid string value for property " + Name);
}

void ParseAssignment(const TLineReader& Lines, std::string_view Line, const TClassInfo& Class, TParsedForm& Form) {
  if (StartsWithKeyword(Line, "object")) Fail(Lines, "nested objects are not supported");
  const std::size_t Equals = Line.find('=');
  if (Equals == std::string_view::npos) Fail(Lines, "expected 'Property = Value'");
  const std::string_view PropName = Trim(Line.substr(0, Equals));
  if (!IsIdent(PropName)) Fail(Lines, "the property name is not an identifier");
  const std::string Shown(PropName);
  if (SameText(PropName, "Name")) Fail(Lines, "the name belongs in the object line");
  const TPropInfo* Prop = GetPropInfo(Class, PropName);
  if (Prop == nullptr) Fail(Lines, "unknown property '" + Shown + "' of class " + std::string(Class.ClassName));
  if (Prop->Set == nullptr) Fail(Lines, "property " + Shown + " is read-only");
  for (const TAssignment& Done : Form.Assignments)
    if (Done.Prop == Prop) Fail(Lines, "property " + Shown + " is given twice");
  Form.Assignments.push_back({Prop, ParseValue(Lines, *Prop, Trim(Line.substr(Equals + 1)))});
}

// Parses Text for Class; Class may be null to accept any registered class,
// which is then looked up by the name in the object line.
TParsedForm Parse(std::string_view Text, const TClassInfo*& Class) {
  TLineReader Lines(Text);
  TParsedForm Form;
  const auto Header = Lines.Next();
  if (!Header) throw Exception("Form text is empty");
  ParseHeader(Lines, *Header, Form);
  if (Class == nullptr) {
    Class = FindClass(Form.ClassName);
    if (Class == nullptr) Fail(Lines, "class " + Form.ClassName + " is not registered");
  } else if (!SameText(Form.ClassName, Class->ClassName)) {
    Fail(Lines, "wrong class: the text holds " + Form.ClassName + ", the component is " +
                    std::string(Class->ClassName));
  }
  for (;;) {
    const auto Line = Lines.Next();
    if (!Line) throw Exception("Form text ends without 'end'");
    if (SameText(*Line, "end")) break;
    ParseAssignment(Lines, *Line, *Class, Form);
  }
  if (Lines.Next()) Fail(Lines, "text after 'end'");
  return Form;
}

void Apply(TComponent& Object, TParsedForm& Form) {
  Object.SetName(std::move(Form.Name));  // may refuse a clash; nothing else is set yet
  std::vector<TAssignment> Undo;
  Undo.reserve(Form.Assignments.size());
  try {
    for (const TAssignment& A : Form.Assignments) {
      TPropValue Old = GetPropValue(Object, *A.Prop);
      SetPropValue(Object, *A.Prop, A.Value);
      Undo.push_back({A.Prop, std::move(Old)});
    }
  } catch (...) {
    for (auto It = Undo.rbegin(); It != Undo.rend(); ++It) It->Prop->Set(Object, It->Value);
    throw;
  }
}

}  // namespace

std::string WriteComponentText(const TComponent& Object) {
  const TClassInfo& Class = RegisteredClassOf(Object);
  std::string Text = "object ";
  if (!Object.Name().empty()) Text += Object.Name() + ": ";
  Text += std::string(Class.ClassName) + "\n";
  for (const TPropInfo* Prop : GetPropList(Class))
    if (IsStored(Object, *Prop)) Text += "  " + std::string(Prop->Name) + " = " + ValueText(Object, *Prop) + "\n";
  return Text + "end\n";
}

void ReadComponentText(TComponent& Object, std::string_view Text) {
  const TClassInfo* Class = &RegisteredClassOf(Object);
  TParsedForm Form = Parse(Text, Class);
  const std::string OldName = Object.Name();
  try {
    Apply(Object, Form);
  } catch (...) {
    Object.SetName(OldName);
    throw;
  }
}

std::unique_ptr<TComponent> CreateComponentFromText(std::string_view Text) {
  const TClassInfo* Class = nullptr;
  TParsedForm Form = Parse(Text, Class);
  if (Class->Create == nullptr) throw Exception("Class " + std::string(Class->ClassName) + " cannot be created");
  std::unique_ptr<TComponent> Object = Class->Create();
  Apply(*Object, Form);
  return Object;
}

}  // namespace Twofish::Platform
