// Which bulk implementations this CPU offers, and the one in force. The CPU
// is asked once; nothing else (no environment, no file) decides.
#include "core/Paths.h"

#include <array>
#include <atomic>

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
    p = &Paths().back();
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
