// The form store's reader on any text, into a TTwofish. A refused text must
// leave the component exactly as it was; an accepted one must leave it in a
// state whose written text reads back to the same state.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "component/Published.h"
#include "platform/frame/FormStore.h"

namespace Twofish::Fuzz {
namespace {

using Platform::CreateComponentFromText;
using Platform::ReadComponentText;
using Platform::WriteComponentText;

// A component away from every default, so that a read that sets nothing
// and one that resets are told apart.
void Prepare(TTwofish& T) {
  T.SetName("Twofish1");
  T.SetTag(7);
  T.SetCipherMode(TCipherMode::CFB);
  T.SetKeySize(TKeySize::Med192);
  T.SetStringMode(TStringMode::smNormal);
}

void RequireStable(const std::string& Text) {
  TTwofish Copy;
  ReadComponentText(Copy, Text);
  Require(WriteComponentText(Copy) == Text, "written text reads back to the same state");
}

void CheckRead(std::string_view Text) {
  TTwofish T;
  Prepare(T);
  const std::string Before = WriteComponentText(T);
  try {
    ReadComponentText(T, Text);
  } catch (const Exception&) {
    Require(WriteComponentText(T) == Before, "refused text leaves the component as it was");
    return;
  }
  RequireStable(WriteComponentText(T));
}

void CheckCreate(std::string_view Text) {
  std::unique_ptr<Platform::TComponent> Made;
  try {
    Made = CreateComponentFromText(Text);
  } catch (const Exception&) {
    return;
  }
  Require(Made != nullptr, "a created component");
  if (dynamic_cast<TTwofish*>(Made.get()) != nullptr) RequireStable(WriteComponentText(*Made));
}

}  // namespace
}  // namespace Twofish::Fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Twofish::TTwofishClass();  // registers the class the texts name
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  Twofish::Fuzz::CheckRead(Text);
  Twofish::Fuzz::CheckCreate(Text);
  return 0;
}
