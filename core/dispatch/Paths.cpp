// Which kernels this CPU offers, and which of them a policy puts in force.
//
// The CPU says which instructions it has; it does not say how fast they are.
// Gathers in particular cost several times more on some parts and microcode
// levels than on others, enough to lose to scalar rounds. So where the policy
// asks for the fastest kernel, the offered ones are timed once, on a few
// pieces, and a vector one is put in force only when it clearly beats the
// portable one. Nothing else (no environment, no file) decides.
#include "core/dispatch/Paths.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>

#include "core/kernels/OneBlockBatch.h"
#include "core/kernels/ConstantTime.h"
#include "core/kernels/Kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace Twofish::Core {

// The policy in force; every operation reads it once.
std::atomic<TKernelPolicy> PolicyInForce{TKernelPolicy::Default};

namespace {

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

const PathOffer& Offered() {
  static const PathOffer o = OfferFor(ProbeCpu());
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
std::chrono::nanoseconds Cost(const BulkPath& p, Sample& s) {
  const KeyView key = KeyView::Of(s);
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
// The one-block constant-time path never wins, and is not timed.
const BulkPath* Fastest() {
  const std::span<const BulkPath> all = Paths();
  Sample s;
  const BulkPath* pick = &all[1];
  auto least = Cost(*pick, s);
  for (std::size_t i = 2; i < all.size(); ++i) {
    if (all[i].Reach == Access::OneBlock) continue;
    const auto c = Cost(all[i], s);
    if (c * 5 < least * 4) pick = &all[i], least = c;
  }
  return pick;
}

// The fastest constant-time kernel of the offer that has Reach, if any.
const BulkPath* LastComputed(std::span<const BulkPath> Offer, Access Reach) {
  const BulkPath* pick = nullptr;
  for (const BulkPath& p : Offer)
    if (p.Reach == Reach) pick = &p;
  return pick;
}

const ChainedOffer& ChainedOffered() {
  static const ChainedOffer o = ChainedFor(ProbeCpu());
  return o;
}

// The last chained kernel of the offer that has Reach.
const ChainedPath* LastChained(std::span<const ChainedPath> Offer, Access Reach) {
  const ChainedPath* pick = nullptr;
  for (const ChainedPath& p : Offer)
    if (p.Reach == Reach) pick = &p;
  return pick;
}

// A test's choice of independent-block kernel over the policy's; null for
// none.
std::atomic<const BulkPath*> Forced{nullptr};

// What a Snapshot holds for this thread, if one does.
thread_local const Selection* Held = nullptr;

Selection Resolve(TKernelPolicy Policy) {
  Selection s = Choose(Policy, Paths(), ChainedPaths(), KeyBuilders());
  if (s.Independent == nullptr) s.Independent = &FastestPath();
  return s;
}

// A bulk kernel's one-block batch as a chained kernel.
template <BlocksFn Encrypt, BlocksFn Decrypt>
constexpr ChainedPath Batched(std::string_view Name) {
  using B = OneBlockBatch<Encrypt, Decrypt>;
  return {Name, Access::Vector, B::EncryptOne, B::DecryptOne, B::Cbc, B::Cfb, B::Ofb};
}

}  // namespace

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

CpuFeatures ProbeCpu() {
  CpuFeatures f;
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  f.Avx2 = __builtin_cpu_supports("avx2");
  f.Avx512 = f.Avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             OsKeepsZmmState();
  f.Avx512Vbmi = f.Avx512 && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
  f.Gfni = __builtin_cpu_supports("gfni");
#endif
  return f;
}

// The reference first, then the portable paths, then the vector ones.
PathOffer OfferFor(const CpuFeatures& Cpu) {
  PathOffer o;
  o.Add("reference", Kernels::ReferenceEncrypt, Kernels::ReferenceDecrypt);
  o.Add("portable", Kernels::PortableEncrypt, Kernels::PortableDecrypt);
  o.Add("portable_ct", ConstantTime::EncryptBlocks, ConstantTime::DecryptBlocks, Access::OneBlock);
#if defined(__x86_64__) || defined(__i386__)
  if (Cpu.Avx2) o.Add("avx2", Kernels::Avx2Encrypt, Kernels::Avx2Decrypt);
  if (Cpu.Avx512) o.Add("avx512", Kernels::Avx512Encrypt, Kernels::Avx512Decrypt);
  if (Cpu.Avx2) o.Add("avx2_sliced", Kernels::SlicedAvx2Encrypt, Kernels::SlicedAvx2Decrypt, Access::Vector);
  if (Cpu.Avx512)
    o.Add("avx512_sliced", Kernels::SlicedAvx512Encrypt, Kernels::SlicedAvx512Decrypt, Access::Vector);
  if (Cpu.Avx512Vbmi && Cpu.Gfni)
    o.Add("avx512gfni_permute", Kernels::PermuteAvx512GfniEncrypt, Kernels::PermuteAvx512GfniDecrypt,
          Access::Vector, Kernels::PermuteAvx512GfniCbcDecrypt, Kernels::PermuteAvx512GfniCfbDecrypt);
#else
  (void)Cpu;
#endif
  return o;
}

std::span<const BulkPath> Paths() { return Offered().All(); }

// The tables, the one-block path, then one-block batches of the vector
// kernels that compute the S-boxes, in the order of their bulk speed.
ChainedOffer ChainedFor(const CpuFeatures& Cpu) {
  ChainedOffer o;
  o.Add({"tables", Access::Tables, EncryptBlock, DecryptBlock, Kernels::CbcEncryptTables, Kernels::CfbEncryptTables,
         Kernels::OfbCryptTables});
  using PortableCt = OneBlockBatch<ConstantTime::EncryptBlocks, ConstantTime::DecryptBlocks>;
  o.Add({"portable_ct", Access::OneBlock, ConstantTime::EncryptBlock, ConstantTime::DecryptBlock, PortableCt::Cbc,
         PortableCt::Cfb, PortableCt::Ofb});
#if defined(__x86_64__) || defined(__i386__)
  using Kernels::SlicedAvx2Encrypt, Kernels::SlicedAvx2Decrypt, Kernels::SlicedAvx512Encrypt,
      Kernels::SlicedAvx512Decrypt, Kernels::PermuteAvx512GfniEncrypt, Kernels::PermuteAvx512GfniDecrypt;
  if (Cpu.Avx2) o.Add(Batched<SlicedAvx2Encrypt, SlicedAvx2Decrypt>("avx2_sliced"));
  if (Cpu.Avx512) o.Add(Batched<SlicedAvx512Encrypt, SlicedAvx512Decrypt>("avx512_sliced"));
  if (Cpu.Avx512Vbmi && Cpu.Gfni)
    o.Add(Batched<PermuteAvx512GfniEncrypt, PermuteAvx512GfniDecrypt>("avx512gfni_permute"));
#else
  (void)Cpu;
#endif
  return o;
}

std::span<const ChainedPath> ChainedPaths() { return ChainedOffered().All(); }

// Constant time: the fastest vector kernel that computes the S-boxes, else
// the one-block path, for both kinds of block work; a vector kernel's batch
// of one block beats the one-block path by several times. Default: the same
// vector kernel where there is one, else the fastest; tables for chained
// work. Key setup takes the last builder, a shuffle builder where the CPU
// has one, under every policy.
Selection Choose(TKernelPolicy Policy, std::span<const BulkPath> Offer, std::span<const ChainedPath> Chained,
                 std::span<const KeyBuilder> Builders) {
  const BulkPath* vector = LastComputed(Offer, Access::Vector);
  const ChainedPath* chainedVector = LastChained(Chained, Access::Vector);
  Selection s{nullptr, LastChained(Chained, Access::Tables), &Builders.back()};
  switch (Policy) {
    case TKernelPolicy::ConstantTime:
      s.Independent = vector != nullptr ? vector : LastComputed(Offer, Access::OneBlock);
      s.Chained = chainedVector != nullptr ? chainedVector : LastChained(Chained, Access::OneBlock);
      break;
    case TKernelPolicy::Fastest:
      break;
    default:
      s.Independent = vector;
      break;
  }
  return s;
}

const BulkPath& FastestPath() {
  static const BulkPath* const Chosen = Fastest();
  return *Chosen;
}

Selection Current() {
  if (Held != nullptr) return *Held;
  Selection s = Under(PolicyInForce.load(std::memory_order_acquire));
  if (const BulkPath* p = Forced.load(std::memory_order_acquire)) s.Independent = p;
  return s;
}

Snapshot::Snapshot() : FHeld(Current()), FOuter(Held) {
  if (FOuter == nullptr) Held = &FHeld;
}

Snapshot::~Snapshot() {
  if (FOuter == nullptr) Held = nullptr;
}

const BulkPath& ActivePath() { return *Current().Independent; }

bool UsePath(std::string_view Name) {
  const BulkPath* p = Find(Name);
  if (p != nullptr) Forced.store(p, std::memory_order_release);
  return p != nullptr;
}

ScopedPath::ScopedPath(std::string_view Name)
    : FPrevious(Forced.load(std::memory_order_acquire)), FEngaged(UsePath(Name)) {}

ScopedPath::~ScopedPath() { Forced.store(FPrevious, std::memory_order_release); }

}  // namespace Twofish::Core

namespace Twofish {

void SetKernelPolicy(TKernelPolicy Policy) noexcept { Core::PolicyInForce.store(Policy, std::memory_order_release); }

TKernelPolicy KernelPolicy() noexcept { return Core::PolicyInForce.load(std::memory_order_acquire); }

}  // namespace Twofish
