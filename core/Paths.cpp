// Which bulk implementations this CPU offers, and the one in force.
//
// The CPU says which instructions it has; it does not say how fast they are.
// Gathers in particular cost several times more on some parts and microcode
// levels than on others, enough to lose to scalar rounds. So the offered
// implementations are timed once, on a few pieces, and a vector one is put in
// force only when it clearly beats the portable one. Nothing else (no
// environment, no file) decides.
#include "core/Paths.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>

#include "core/kernels/Kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace Twofish::Core {
namespace {

struct Offer {
  std::array<BulkPath, 7> Items{};
  std::size_t Count = 0;

  void Add(std::string_view Name, BlocksFn Encrypt, BlocksFn Decrypt) { Items[Count++] = {Name, Encrypt, Decrypt}; }
};

#if defined(__x86_64__) || defined(__i386__)
// Whether the operating system keeps the AVX-512 state (the mask registers
// and all 32 wide registers) across context switches; without that the CPU
// may list the instructions, but they must not be used.
bool OsKeepsZmmState() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_OSXSAVE) == 0) return false;
  unsigned low = 0, high = 0;
  asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (low & 0xE6) == 0xE6;
}
#endif

// The reference first, then the portable path, then the vector ones.
Offer Detect() {
  Offer o;
  o.Add("reference", Kernels::ReferenceEncrypt, Kernels::ReferenceDecrypt);
  o.Add("portable", Kernels::PortableEncrypt, Kernels::PortableDecrypt);
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  const bool avx2 = __builtin_cpu_supports("avx2");
  const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  if (avx2) o.Add("avx2", Kernels::Avx2Encrypt, Kernels::Avx2Decrypt);
  if (avx512) o.Add("avx512", Kernels::Avx512Encrypt, Kernels::Avx512Decrypt);
  if (avx2) o.Add("avx2_sliced", Kernels::SlicedAvx2Encrypt, Kernels::SlicedAvx2Decrypt);
  if (avx512) o.Add("avx512_sliced", Kernels::SlicedAvx512Encrypt, Kernels::SlicedAvx512Decrypt);
  const bool vbmiGfni = avx512 && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
                        __builtin_cpu_supports("gfni") && OsKeepsZmmState();
  if (vbmiGfni) o.Add("avx512gfni_permute", Kernels::PermuteAvx512GfniEncrypt, Kernels::PermuteAvx512GfniDecrypt);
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

// A key state and data of scattered values: with zeros every lookup would hit
// the same entry, which flatters gathers. The kernels that compute the
// S-boxes take longer the longer the key; they are timed at 128 bits.
struct Sample {
  std::uint32_t SubKeys[40];
  std::uint32_t SBox[1024];
  std::uint32_t SBoxKeys[2];
  alignas(64) std::uint8_t Data[4096];

  Sample() {
    std::uint32_t v = 0x9E3779B9;
    auto next = [&v] { return v = v * 1664525 + 1013904223; };
    for (std::uint32_t& w : SubKeys) w = next();
    for (std::uint32_t& w : SBox) w = next();
    for (std::uint32_t& w : SBoxKeys) w = next();
    for (std::uint8_t& b : Data) b = static_cast<std::uint8_t>(next() >> 24);
  }
};

// The least time of a few runs over a 4096-byte piece; the cost does not
// depend on the key or the data beyond that. Two untimed runs first, so that
// vector units that power up on first use are up.
std::chrono::nanoseconds Cost(const BulkPath& p, Sample& s) {
  const KeyView key{s.SubKeys, s.SBox, s.SBoxKeys, 128};
  auto best = std::chrono::nanoseconds::max();
  for (int i = 0; i < 7; ++i) {
    const auto start = std::chrono::steady_clock::now();
    p.Encrypt(key, s.Data, s.Data, sizeof s.Data / 16);
    const auto took = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
    if (i >= 2) best = std::min(best, took);
  }
  return best;
}

// The portable path unless a vector one is clearly faster. The portable path
// is timed first: on some parts the wide vector units slow the whole core for
// a while after they run, which would count against it.
const BulkPath* Fastest() {
  const std::span<const BulkPath> all = Paths();
  Sample s;
  const BulkPath* pick = &all[1];
  auto least = Cost(*pick, s);
  for (std::size_t i = 2; i < all.size(); ++i) {
    const auto c = Cost(all[i], s);
    if (c * 5 < least * 4) pick = &all[i], least = c;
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
