/// @file
/// The component base: an optional owner that destroys what it owns, and the
/// two base properties Name and Tag.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <twofish/Export.h>

namespace Twofish::Platform {

/// A component that an owner may hold: the owner deletes the components it
/// owns when it is destroyed, last made first, so an owned component must
/// come from new. A component's own destructor takes it out of its owner.
class TWOFISH_API TComponent {
 public:
  /// A component owned by AOwner, or by nobody when AOwner is null.
  explicit TComponent(TComponent* AOwner = nullptr);
  /// Deletes every component this one owns, then leaves its owner.
  virtual ~TComponent();

  /// An owner holds pointers to its components: they never move.
  TComponent(const TComponent&) = delete;
  /// Not assignable, for the same reason.
  TComponent& operator=(const TComponent&) = delete;

  /// The owner, or null.
  TComponent* Owner() const noexcept { return FOwner; }
  /// How many components this one owns.
  std::int32_t ComponentCount() const noexcept { return static_cast<std::int32_t>(FComponents.size()); }
  /// The owned component at Index, counting from 0 in the order they were
  /// made; raises Exception for an index outside 0 to ComponentCount() - 1.
  TComponent* Components(std::int32_t Index) const;

  /// The component's name; empty for a new one.
  const std::string& Name() const noexcept { return FName; }
  /// Sets the name: empty, or an identifier (a letter or underscore, then
  /// letters, digits and underscores) that no other component of the same
  /// owner has, in any case. Raises Exception otherwise.
  void SetName(std::string Value);
  /// A number for the application's own use; 0 for a new component.
  std::int64_t Tag() const noexcept { return FTag; }
  /// Sets Tag; the library itself never reads it.
  void SetTag(std::int64_t Value) noexcept { FTag = Value; }

 private:
  void InsertComponent(TComponent* Component);
  void RemoveComponent(TComponent* Component) noexcept;

  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  std::string FName;
  std::int64_t FTag = 0;
};

}  // namespace Twofish::Platform
