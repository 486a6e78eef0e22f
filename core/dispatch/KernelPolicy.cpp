// The public face of the kernel choice: names, and what is in force.
#include <twofish/KernelPolicy.h>

#include <array>

#include "core/dispatch/Paths.h"

namespace Twofish {
namespace {

constexpr std::string_view PolicyNames[] = {"default", "constant-time", "fastest"};
constexpr std::string_view WorkNames[] = {"independent", "chained", "key setup"};

// Room for the most each offer can hold.
constexpr std::size_t MostOffered = std::tuple_size_v<decltype(Core::PathOffer::Items)> +
                                    std::tuple_size_v<decltype(Core::ChainedOffer::Items)> +
                                    std::tuple_size_v<decltype(Core::KeyBuilderOffer::Items)>;

struct Offered {
  std::array<TKernelInfo, MostOffered> Items{};
  std::size_t Count = 0;

  Offered() {
    for (const Core::BulkPath& p : Core::Paths())
      Items[Count++] = {p.Name, TKernelWork::Independent, p.Reach != Core::Access::Tables};
    for (const Core::ChainedPath& p : Core::ChainedPaths())
      Items[Count++] = {p.Name, TKernelWork::Chained, p.Reach != Core::Access::Tables};
    for (const Core::KeyBuilder& b : Core::KeyBuilders())
      Items[Count++] = {b.Name, TKernelWork::KeySetup, b.ConstantTime};
  }
};

TKernelInfo Of(const Core::Selection& s, TKernelWork Work) {
  switch (Work) {
    case TKernelWork::Independent:
      return {s.Independent->Name, Work, s.Independent->Reach != Core::Access::Tables};
    case TKernelWork::Chained:
      return {s.Chained->Name, Work, s.Chained->Reach != Core::Access::Tables};
    default:
      return {s.Keys->Name, TKernelWork::KeySetup, s.Keys->ConstantTime};
  }
}

}  // namespace

TKernelInfo KernelInUse(TKernelWork Work) { return Of(Core::Current(), Work); }

TKernelInfo KernelUnder(TKernelPolicy Policy, TKernelWork Work) { return Of(Core::Under(Policy), Work); }

std::span<const TKernelInfo> OfferedKernels() {
  static const Offered o;
  return {o.Items.data(), o.Count};
}

std::string_view PolicyName(TKernelPolicy Policy) noexcept {
  const auto i = static_cast<std::size_t>(Policy);
  return i < std::size(PolicyNames) ? PolicyNames[i] : std::string_view{};
}

bool PolicyFromName(std::string_view Name, TKernelPolicy& Policy) noexcept {
  for (std::size_t i = 0; i < std::size(PolicyNames); ++i)
    if (PolicyNames[i] == Name) {
      Policy = static_cast<TKernelPolicy>(i);
      return true;
    }
  return false;
}

std::string_view WorkName(TKernelWork Work) noexcept {
  const auto i = static_cast<std::size_t>(Work);
  return i < std::size(WorkNames) ? WorkNames[i] : std::string_view{};
}

}  // namespace Twofish
