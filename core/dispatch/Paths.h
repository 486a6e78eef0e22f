// The kernels of each kind of work, and the ones in force.
//
// Every kernel gives the same bytes; they differ in speed, in the
// instructions they need and in whether they look the key's S-boxes up. The
// policy (KernelPolicy.h) decides which ones run; tests name each one in turn
// to check it against the others.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/math/BlockCipher.h"
#include <twofish/KernelPolicy.h>
#include "core/dispatch/KeyBuild.h"

namespace Twofish::Core {

// How a kernel gets at the S-boxes: looked up, at addresses that depend on
// the key and the data; or computed, with no such address or branch, one
// block at a time or in vector batches.
enum class Access : std::uint8_t { Tables, OneBlock, Vector };

// The modes in which each block waits for the one before, in place, and
// single blocks.
using ChainFn = void (*)(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks);

// A kernel may also run CBC and CFB decryption itself, in place, adding the
// chain on the way out of its registers; where it does not (null), the modes
// are built on Decrypt and Encrypt.
struct BulkPath {
  std::string_view Name;
  BlocksFn Encrypt;
  BlocksFn Decrypt;
  Access Reach = Access::Tables;
  ChainFn CbcDecrypt = nullptr;
  ChainFn CfbDecrypt = nullptr;
};
using BlockFn = void (*)(const KeyView& Key, const TQuadWord& In, TQuadWord& Out);

struct ChainedPath {
  std::string_view Name;
  Access Reach;
  BlockFn Encrypt;
  BlockFn Decrypt;
  ChainFn Cbc;
  ChainFn Cfb;
  ChainFn Ofb;
};

// What the CPU, and the operating system's saving of its registers, let the
// kernels use.
struct CpuFeatures {
  bool Avx2 = false;
  bool Avx512 = false;      // F and BW, and the system keeps their registers
  bool Avx512Vbmi = false;  // with VL
  bool Gfni = false;
};

CpuFeatures ProbeCpu();

// The independent-block kernels a CPU with these features offers: the
// one-block-at-a-time "reference" first, then "portable" and its
// constant-time form "portable_ct", and as the CPU has them the gathers
// "avx2" and "avx512", the byte-shuffle kernels "avx2_sliced" and
// "avx512_sliced", and the byte-permute kernel "avx512gfni_permute". Among
// those that compute the S-boxes, later is faster.
struct PathOffer {
  std::array<BulkPath, 9> Items{};
  std::size_t Count = 0;

  void Add(std::string_view Name, BlocksFn Encrypt, BlocksFn Decrypt, Access Reach = Access::Tables,
           ChainFn CbcDecrypt = nullptr, ChainFn CfbDecrypt = nullptr) {
    Items[Count++] = {Name, Encrypt, Decrypt, Reach, CbcDecrypt, CfbDecrypt};
  }
  std::span<const BulkPath> All() const { return {Items.data(), Count}; }
};

PathOffer OfferFor(const CpuFeatures& Cpu);

// The same for this CPU, fixed for the life of the process.
std::span<const BulkPath> Paths();

// The chained kernels a CPU with these features offers: "tables" and
// "portable_ct" on every CPU, then a one-block batch of each vector kernel
// that computes the S-boxes, named as that kernel.
struct ChainedOffer {
  std::array<ChainedPath, 5> Items{};
  std::size_t Count = 0;

  void Add(const ChainedPath& Path) { Items[Count++] = Path; }
  std::span<const ChainedPath> All() const { return {Items.data(), Count}; }
};

ChainedOffer ChainedFor(const CpuFeatures& Cpu);

// The same for this CPU.
std::span<const ChainedPath> ChainedPaths();

// One kernel for each kind of work.
struct Selection {
  const BulkPath* Independent;
  const ChainedPath* Chained;
  const KeyBuilder* Keys;
};

// What a policy picks from the kernels offered. Independent is null where
// the policy leaves it to the timing rule (FastestPath).
Selection Choose(TKernelPolicy Policy, std::span<const BulkPath> Offer, std::span<const ChainedPath> Chained,
                 std::span<const KeyBuilder> Builders);

// What a policy puts in force on this CPU, before any test's choice.
const Selection& Under(TKernelPolicy Policy);

// Of this CPU's independent-block kernels, the one the timing rule picks;
// timed once, at the first call.
const BulkPath& FastestPath();

// The kernels in force: those of the policy, unless a Snapshot on this thread
// holds others.
Selection Current();

// Holds the kernels in force when it was made for the work of this thread
// until it ends, whatever the policy does meanwhile: an operation that runs
// the core several times runs it on one set of kernels. An inner snapshot
// keeps the outer one's.
class Snapshot {
 public:
  Snapshot();
  ~Snapshot();
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;

 private:
  Selection FHeld;
  const Selection* FOuter;
};

// The independent-block kernel in force.
const BulkPath& ActivePath();

// Puts the named independent-block kernel in force for the whole process,
// over the policy's choice. False, and nothing changed, when this CPU does
// not offer it. Meant for tests: it must not race with bulk work on other
// threads.
bool UsePath(std::string_view Name);

// Puts an implementation in force for the life of the object, then restores
// the one before.
class ScopedPath {
 public:
  explicit ScopedPath(std::string_view Name);
  ~ScopedPath();
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;

  // Whether the named implementation is the one in force.
  bool Engaged() const { return FEngaged; }

 private:
  const BulkPath* FPrevious;
  bool FEngaged;
};

}  // namespace Twofish::Core
