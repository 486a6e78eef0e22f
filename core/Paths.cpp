// Which bulk implementations this CPU offers, and the one in force.
//
// The CPU says which instructions it has; it does not say how fast they are.
// Gathers in particular cost several times more on some parts and microcode
// levels than on others, enough to lose to scalar rounds. So the offered
// implementations are timed once, on a few blocks, and the fastest is put in
// force. Nothing else (no environment, no file) decides.
#include "core/Paths.h"

#include <array>
#include <algorithm>
#include <atomic>
#include <chrono>

#include "core/BulkKernels.h"

namespace Twofish::Core {
namespace {

struct Offer {
  std::array<BulkPath, 4> Items{};
  std::size_t Count = 0;

  void Add(std::string_view Name, BlocksFn Encrypt, BlocksFn Decrypt) { Items[Count++] = {Name, Encrypt, Decrypt}; }
};

// Slowest first, so the last is the default.
Offer Detect() {
  Offer o;
  o.Add("reference", Kernels::ReferenceEncrypt, Kernels::ReferenceDecrypt);
  o.Add("portable", Kernels::PortableEncrypt, Kernels::PortableDecrypt);
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) o.Add("avx2", Kernels::Avx2Encrypt, Kernels::Avx2Decrypt);
  if (avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
    o.Add("avx512", Kernels::Avx512Encrypt, Kernels::Avx512Decrypt);
#endif
  return o;
}

const Offer& Offered() {
  static const Offer o = Detect();
  return o;
}

const BulkPath* Find(std::string_view Name) {
  for (const BulkPath& p : Paths())
    if (p.Name == Name) return &p;
  return nullptr;
}

// The least time of a few runs over 64 blocks, with a key state of zeros: the
// cost of a run does not depend on the key or the data.
std::chrono::nanoseconds Cost(const BulkPath& p) {
  static const std::uint32_t SubKeys[40] = {};
  static const std::uint32_t SBox[1024] = {};
  constexpr std::size_t Blocks = 64;
  alignas(64) std::uint8_t data[Blocks * 16] = {};
  const KeyView key{SubKeys, SBox};
  auto best = std::chrono::nanoseconds::max();
  for (int i = 0; i < 5; ++i) {
    const auto start = std::chrono::steady_clock::now();
    p.Encrypt(key, data, data, Blocks);
    best = std::min(best, std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start));
  }
  return best;
}

// The fastest of the offered implementations; the reference only when it is
// the one offered.
const BulkPath* Fastest() {
  const std::span<const BulkPath> all = Paths();
  const BulkPath* pick = &all.back();
  auto least = Cost(*pick);
  for (std::size_t i = 1; i + 1 < all.size(); ++i) {
    const auto c = Cost(all[i]);
    if (c < least) pick = &all[i], least = c;
  }
  return pick;
}

// Null until first asked for. Two threads resolving it at once store the
// same pointer.
std::atomic<const BulkPath*> Active{nullptr};

}  // namespace

std::span<const BulkPath> Paths() {
  const Offer& o = Offered();
  return {o.Items.data(), o.Count};
}

const BulkPath& ActivePath() {
  const BulkPath* p = Active.load(std::memory_order_acquire);
  if (p == nullptr) {
    static const BulkPath* const Chosen = Fastest();
    p = Chosen;
    Active.store(p, std::memory_order_release);
  }
  return *p;
}

bool UsePath(std::string_view Name) {
  const BulkPath* p = Find(Name);
  if (p != nullptr) Active.store(p, std::memory_order_release);
  return p != nullptr;
}

ScopedPath::ScopedPath(std::string_view Name) : FPrevious(&ActivePath()), FEngaged(UsePath(Name)) {}

ScopedPath::~ScopedPath() { Active.store(FPrevious, std::memory_order_release); }

}  // namespace Twofish::Core
