// The design-time palette.
#include "platform/frame/Palette.h"

#include <algorithm>
#include <mutex>

#include "platform/frame/ClassRegistry.h"
#include <twofish/Exception.h>

namespace Twofish::Platform {
namespace {

struct TPage {
  std::string Name;
  std::vector<TComponentClass> Classes;
};

struct TPalette {
  std::mutex Lock;
  std::vector<TPage> Pages;
};

TPalette& Palette() {
  static TPalette Instance;
  return Instance;
}

TPage& PageNamed(TPalette& P, std::string_view Name) {
  for (TPage& Page : P.Pages)
    if (Page.Name == Name) return Page;
  return P.Pages.emplace_back(TPage{std::string(Name), {}});
}

}  // namespace

void RegisterComponents(std::string_view Page, std::span<const TComponentClass> Classes) {
  if (Page.empty()) throw Exception("A palette page needs a name");
  for (const TComponentClass Class : Classes)
    if (Class == nullptr) throw Exception("A palette page cannot hold a null class");
  for (const TComponentClass Class : Classes) RegisterClass(*Class);

  TPalette& P = Palette();
  const std::lock_guard Guard(P.Lock);
  TPage& Target = PageNamed(P, Page);
  for (const TComponentClass Class : Classes)
    if (std::find(Target.Classes.begin(), Target.Classes.end(), Class) == Target.Classes.end())
      Target.Classes.push_back(Class);
}

void RegisterComponents(std::string_view Page, std::initializer_list<TComponentClass> Classes) {
  RegisterComponents(Page, std::span<const TComponentClass>(Classes.begin(), Classes.size()));
}

std::vector<std::string> PalettePages() {
  TPalette& P = Palette();
  const std::lock_guard Guard(P.Lock);
  std::vector<std::string> Names;
  for (const TPage& Page : P.Pages) Names.push_back(Page.Name);
  return Names;
}

std::vector<TComponentClass> PaletteClasses(std::string_view Page) {
  TPalette& P = Palette();
  const std::lock_guard Guard(P.Lock);
  for (const TPage& Entry : P.Pages)
    if (Entry.Name == Page) return Entry.Classes;
  return {};
}

}  // namespace Twofish::Platform
