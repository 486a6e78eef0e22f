// Which of the kernels this CPU offers a policy puts in force, and the
// public face of that choice.
//
// The CPU says which instructions it has; it does not say how fast they are.
// Gathers in particular cost several times more on some parts and microcode
// levels than on others, enough to lose to scalar rounds. So where the policy
// asks for the fastest kernel, the offered ones are timed once, on a few
// pieces, and a vector one is put in force only when it clearly beats the
// table rounds. Nothing else (no environment, no file) decides.
#include <twofish/KernelPolicy.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "core/dispatch/Selection.h"

namespace Twofish::Core {
namespace {

// The policy in force; every operation reads it once.
std::atomic<TKernelPolicy> PolicyInForce{TKernelPolicy::Default};

// A key state and data of scattered values: with zeros every lookup would hit
// the same entry, which flatters gathers. The kernels that compute the
// S-boxes take longer the longer the key; they are timed at 128 bits.
struct Sample : Key {
  alignas(64) std::uint8_t Data[4096];

  Sample() {
    std::uint32_t v = 0x9E3779B9;
    auto next = [&v] { return v = v * 1664525 + 1013904223; };
    Bits = 128;
    for (std::uint32_t& w : SubKeys) w = next();
    for (std::uint32_t& w : SBox) w = next();
    for (int i = 0; i < 2; ++i) SBoxKeys[i] = next();
    for (std::uint8_t& b : Data) b = static_cast<std::uint8_t>(next() >> 24);
  }
};

// The least time of a few runs over a 4096-byte piece; the cost does not
// depend on the key or the data beyond that. Two untimed runs first, so that
// vector units that power up on first use are up.
std::chrono::nanoseconds Cost(const IndependentKernel& k, Sample& s) {
  const KeyView key = KeyView::Of(s);
  auto best = std::chrono::nanoseconds::max();
  for (int i = 0; i < 7; ++i) {
    const auto start = std::chrono::steady_clock::now();
    k.Encrypt(key, s.Data, s.Data, sizeof s.Data / 16);
    const auto took = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
    if (i >= 2) best = std::min(best, took);
  }
  return best;
}

// The last kernel of the offer that Fits.
template <class Row, class Pred>
const Row* Last(std::span<const Row> Offer, Pred Fits) {
  const Row* pick = nullptr;
  for (const Row& r : Offer)
    if (Fits(r)) pick = &r;
  return pick;
}

bool IsConstantTime(const Kernel& k) { return k.ConstantTime; }
bool LooksUp(const Kernel& k) { return !k.ConstantTime; }

// The table rounds, the last kernel that needs no instruction set and looks
// the S-boxes up, unless a vector kernel is clearly faster. The table rounds
// are timed first: on some parts the wide vector units slow
// the whole core for a while after they run, which would count against
// them. The one-block constant-time kernel never wins, and is not timed.
const IndependentKernel* Fastest() {
  const std::span<const IndependentKernel> all = IndependentKernels();
  Sample s;
  const IndependentKernel* pick = Last(all, [](const Kernel& k) { return k.Needs == Isa::None && LooksUp(k); });
  auto least = Cost(*pick, s);
  for (const IndependentKernel& k : all) {
    if (k.Needs == Isa::None) continue;
    const auto c = Cost(k, s);
    if (c * 5 < least * 4) pick = &k, least = c;
  }
  return pick;
}

// A test's choice of independent-block kernel over the policy's; null for
// none.
std::atomic<const IndependentKernel*> Forced{nullptr};

Selection Resolve(TKernelPolicy Policy) {
  Selection s = Choose(Policy, IndependentKernels(), ChainedKernels(), KeySetupKernels());
  if (s.Independent == nullptr) s.Independent = &FastestIndependent();
  return s;
}

}  // namespace

// Constant time: the last constant-time kernel of each kind. Default: the
// same for independent blocks where that kernel is a vector one, else the
// fastest; the tables for chained work, since a constant-time kernel pays
// more there. Key setup takes the last builder, a shuffle builder where the
// CPU has one, under every policy.
Selection Choose(TKernelPolicy Policy, std::span<const IndependentKernel> Independent,
                 std::span<const ChainedKernel> Chained, std::span<const KeySetupKernel> Keys) {
  const IndependentKernel* safe = Last(Independent, IsConstantTime);
  Selection s{nullptr, Last(Chained, LooksUp), &Keys.back()};
  switch (Policy) {
    case TKernelPolicy::ConstantTime:
      s.Independent = safe;
      s.Chained = Last(Chained, IsConstantTime);
      break;
    case TKernelPolicy::Fastest:
      break;
    default:
      if (safe != nullptr && safe->Needs != Isa::None) s.Independent = safe;
      break;
  }
  return s;
}

const Selection& Under(TKernelPolicy Policy) {
  switch (Policy) {
    case TKernelPolicy::ConstantTime: {
      static const Selection s = Resolve(Policy);
      return s;
    }
    case TKernelPolicy::Fastest: {
      static const Selection s = Resolve(Policy);
      return s;
    }
    default: {
      static const Selection s = Resolve(TKernelPolicy::Default);
      return s;
    }
  }
}

const IndependentKernel& FastestIndependent() {
  static const IndependentKernel* const Chosen = Fastest();
  return *Chosen;
}

Selection Selected() {
  Selection s = Under(PolicyInForce.load(std::memory_order_acquire));
  if (const IndependentKernel* k = Forced.load(std::memory_order_acquire)) s.Independent = k;
  return s;
}

bool UseKernel(std::string_view Name) {
  const IndependentKernel* k = Named(IndependentKernels(), Name);
  if (k != nullptr) Forced.store(k, std::memory_order_release);
  return k != nullptr;
}

ScopedKernel::ScopedKernel(std::string_view Name)
    : FPrevious(Forced.load(std::memory_order_acquire)), FEngaged(UseKernel(Name)) {}

ScopedKernel::~ScopedKernel() { Forced.store(FPrevious, std::memory_order_release); }

}  // namespace Twofish::Core

namespace Twofish {
namespace {

constexpr std::string_view PolicyNames[] = {"default", "constant-time", "fastest"};
constexpr std::string_view WorkNames[] = {"independent", "chained", "key setup"};

template <class Row>
TKernelInfo Info(const Row& k, TKernelWork Work) {
  return {k.Name, Work, k.ConstantTime};
}

// Room for every row of every table.
struct Listed {
  std::array<TKernelInfo, std::size(Core::Registry::Independent) + std::size(Core::Registry::Chained) +
                              std::size(Core::Registry::KeySetup)>
      Items{};
  std::size_t Count = 0;

  Listed() {
    for (const auto& k : Core::IndependentKernels()) Items[Count++] = Info(k, TKernelWork::Independent);
    for (const auto& k : Core::ChainedKernels()) Items[Count++] = Info(k, TKernelWork::Chained);
    for (const auto& k : Core::KeySetupKernels()) Items[Count++] = Info(k, TKernelWork::KeySetup);
  }
};

TKernelInfo Of(const Core::Selection& s, TKernelWork Work) {
  switch (Work) {
    case TKernelWork::Independent:
      return Info(*s.Independent, Work);
    case TKernelWork::Chained:
      return Info(*s.Chained, Work);
    default:
      return Info(*s.Keys, TKernelWork::KeySetup);
  }
}

}  // namespace

void SetKernelPolicy(TKernelPolicy Policy) noexcept { Core::PolicyInForce.store(Policy, std::memory_order_release); }

TKernelPolicy KernelPolicy() noexcept { return Core::PolicyInForce.load(std::memory_order_acquire); }

TKernelInfo KernelInUse(TKernelWork Work) { return Of(Core::Selected(), Work); }

TKernelInfo KernelUnder(TKernelPolicy Policy, TKernelWork Work) { return Of(Core::Under(Policy), Work); }

std::span<const TKernelInfo> OfferedKernels() {
  static const Listed l;
  return {l.Items.data(), l.Count};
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
