// The component base: an optional owner that destroys what it owns, and the
// two base properties Name and Tag.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <twofish/Export.h>

namespace Twofish::Platform {

class TWOFISH_API TComponent {
 public:
  explicit TComponent(TComponent* AOwner = nullptr);
  virtual ~TComponent();

  // An owner holds pointers to its components: they never move.
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const noexcept { return FOwner; }
  std::int32_t ComponentCount() const noexcept { return static_cast<std::int32_t>(FComponents.size()); }
  TComponent* Components(std::int32_t Index) const;

  const std::string& Name() const noexcept { return FName; }
  void SetName(std::string Value);
  std::int64_t Tag() const noexcept { return FTag; }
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
