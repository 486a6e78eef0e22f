// The component base: ownership and the two base properties.
#include <twofish/Component.h>

#include <algorithm>
#include <string>
#include <utility>

#include <twofish/Exception.h>
#include "platform/frame/Identifier.h"

namespace Twofish::Platform {

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner != nullptr) AOwner->InsertComponent(this);
}

// Owned components go first, last-created first; each one's destructor takes
// it out of FComponents, so the loop ends when the list is empty.
TComponent::~TComponent() {
  while (!FComponents.empty()) delete FComponents.back();
  if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(std::int32_t Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return FComponents[static_cast<std::size_t>(Index)];
}

// A name is empty or an identifier, and unique among the owner's components,
// so that a stored form can always be read back.
void TComponent::SetName(std::string Value) {
  if (Value == FName) return;
  if (!Value.empty() && !IsIdent(Value))
    throw Exception("'" + Value + "' is not a valid component name");
  if (FOwner != nullptr && !Value.empty()) {
    for (const TComponent* Sibling : FOwner->FComponents)
      if (Sibling != this && SameText(Sibling->FName, Value))
        throw Exception("A component named " + Value + " already exists");
  }
  FName = std::move(Value);
}

void TComponent::InsertComponent(TComponent* Component) {
  FComponents.push_back(Component);
  Component->FOwner = this;
}

void TComponent::RemoveComponent(TComponent* Component) noexcept {
  const auto It = std::find(FComponents.begin(), FComponents.end(), Component);
  if (It != FComponents.end()) FComponents.erase(It);
  Component->FOwner = nullptr;
}

}  // namespace Twofish::Platform
