// The public face of the modes' kernels: names, what is in force, and the
// self-check of each kernel in each mode.
#include <twofish/ModeKernels.h>

#include <array>
#include <cstdint>
#include <vector>

#include "modes/CoreKernels.h"
#include "modes/ModeAccess.h"

namespace Twofish {
namespace {

using Modes::TKernelSet;
using Modes::TModeAccess;
using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view Independent = "independent", Chained = "chained", Counter = "counter", Ghash = "GHASH";

Bytes FromHex(std::string_view Hex) {
  auto nibble = [](char c) { return static_cast<std::uint8_t>(c <= '9' ? c - '0' : c - 'a' + 10); };
  Bytes b(Hex.size() / 2);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(nibble(Hex[2 * i]) << 4 | nibble(Hex[2 * i + 1]));
  return b;
}

// Deterministic bytes of no meaning.
Bytes Filler(std::size_t n, std::uint32_t Seed) {
  Bytes b(n);
  for (auto& v : b) v = static_cast<std::uint8_t>((Seed = Seed * 1664525 + 1013904223) >> 24);
  return b;
}

// Lengths around the block, the kernels' widths and the keystream batch.
constexpr std::size_t Lengths[] = {0, 1, 15, 16, 17, 31, 33, 64, 127, 255, 257, 511, 513, 1535, 1537, 4113};

// Known answers from the library's table of vectors (nettle with libgcrypt):
// a CTR counter that wraps at 2^128, GCM with a standard and a hashed nonce,
// CMAC with a 192-bit key.
bool CtrAnswers(const TKernelSet& K) {
  TCtr c(FromHex("8d1543c82e1096e7feca0b1889fbe16e"), FromHex("fffffffffffffffffffffffffffffffe"));
  const Bytes pt = FromHex("fd0a5066171914fb511c8dbfdfbb24a453");
  Bytes out(pt.size());
  TModeAccess::Apply(c, K, pt, out);
  return out == FromHex("62f3bf92ecf56c8da517949140892eb3af");
}

bool GcmAnswer(const TKernelSet& K, std::string_view Key, std::string_view Nonce, std::string_view Ad,
               std::string_view Pt, std::string_view Sealed) {
  const TGcm g(FromHex(Key));
  const Bytes pt = FromHex(Pt), sealed = FromHex(Sealed), nonce = FromHex(Nonce), ad = FromHex(Ad);
  Bytes out(sealed.size()), back(sealed.size() - 16);
  TModeAccess::Seal(g, K, nonce, ad, pt, out);
  return out == sealed && TModeAccess::Open(g, K, nonce, ad, out, back) && back == pt;
}

bool GcmAnswers(const TKernelSet& K) {
  return GcmAnswer(K, "a1176738920086542ddb170765031bda", "4ddfacdbdc9cf9439e5d75c0", "39",
                   "5f6246e7755c2eb089e2a788efb78edb7a",
                   "b6c84b0eeca3126e5de9505f9ab6fa47b4534116d2bcf78132aaf82c7a9593194a") &&
         GcmAnswer(K, "ceef69d6b9fbcd872fe301b837d7c993", "5945102e488cbbede682affce7", "653cdb2e555ee07068c2d283e0",
                   "b0fe82f3a73daf5650f1126ec159baf0f9",
                   "607a071af05250e27bc6b5aa75c0e0a633c0944defc4d6f2b2ec23bee8b701c650");
}

bool CmacAnswers(const TKernelSet& K) {
  TCmac m(FromHex("78de75b6f69965b7347b499301cdda8fd9efe0c082f06112"));
  TModeAccess::Update(m, K, FromHex("997d062851e4b013ae915844e25745fde48b36c93a48f68cb1789d196133237733"));
  const auto tag = TModeAccess::Final(m, K);
  return Bytes(tag.begin(), tag.end()) == FromHex("10309b5f2694e226b29074f5201bb675");
}

// The same message through Set and Reference, for every length.
bool CtrAgrees(const TKernelSet& Set, const TKernelSet& Reference) {
  const Bytes key = Filler(32, 1), counter = FromHex("0102030405060708fffffffffffffff0");
  for (std::size_t n : Lengths) {
    const Bytes pt = Filler(n, static_cast<std::uint32_t>(n));
    Bytes a(n), b(n);
    TCtr x(key, counter), y(key, counter);
    TModeAccess::Apply(x, Set, pt, a);
    TModeAccess::Apply(y, Reference, pt, b);
    if (a != b) return false;
  }
  return true;
}

bool GcmAgrees(const TKernelSet& Set, const TKernelSet& Reference) {
  const TGcm g(Filler(24, 2));
  for (std::size_t n : Lengths) {
    const Bytes pt = Filler(n, static_cast<std::uint32_t>(n)), ad = Filler(n % 37, 3);
    const Bytes nonce = Filler(n % 2 == 0 ? 12 : 1 + n % 29, 4);
    Bytes a(n + 16), b(n + 16);
    TModeAccess::Seal(g, Set, nonce, ad, pt, a);
    TModeAccess::Seal(g, Reference, nonce, ad, pt, b);
    if (a != b) return false;
  }
  return true;
}

bool CmacAgrees(const TKernelSet& Set, const TKernelSet& Reference) {
  TCmac x(Filler(16, 5)), y(Filler(16, 5));
  for (std::size_t n : Lengths) {
    const Bytes m = Filler(n, static_cast<std::uint32_t>(n));
    TModeAccess::Update(x, Set, m);
    TModeAccess::Update(y, Reference, m);
    if (TModeAccess::Final(x, Set) != TModeAccess::Final(y, Reference)) return false;
  }
  return true;
}

struct TMode {
  std::string_view Name;
  bool Independent, Chained, Counter, Ghash;  // the parts it has
  bool (*Answers)(const TKernelSet&);
  bool (*Agrees)(const TKernelSet& Set, const TKernelSet& Reference);
};

constexpr TMode ModesTable[] = {
    {"CTR", true, false, true, false, CtrAnswers, CtrAgrees},
    {"GCM", true, false, true, true, GcmAnswers, GcmAgrees},
    {"CMAC", false, true, false, false, CmacAnswers, CmacAgrees},
};

std::vector<TModeKernelInfo> Describe(const TKernelSet& s) {
  std::vector<TModeKernelInfo> out;
  for (const TMode& m : ModesTable) {
    if (m.Independent) out.push_back({m.Name, Independent, s.Independent->Name, Modes::ConstantTime(*s.Independent)});
    if (m.Chained) out.push_back({m.Name, Chained, s.Chained->Name, Modes::ConstantTime(*s.Chained)});
    if (m.Counter) out.push_back({m.Name, Counter, s.Counter->Name, true});
    if (m.Ghash) out.push_back({m.Name, Ghash, s.Ghash->Name, true});
  }
  return out;
}

// The default set with the kernel of Info in its part; false when the CPU
// offers no such kernel.
bool SetFor(const TModeKernelInfo& Info, TKernelSet& Set) {
  Set = Modes::Under(TKernelPolicy::Default);
  if (Info.Part == Independent) {
    for (const Core::BulkPath& p : Modes::IndependentKernels())
      if (p.Name == Info.Kernel) return Set.Independent = &p, true;
  } else if (Info.Part == Chained) {
    for (const Core::ChainedPath& p : Modes::ChainedKernels())
      if (p.Name == Info.Kernel) return Set.Chained = &p, true;
  } else if (Info.Part == Counter) {
    for (const Modes::CounterKernel& c : Modes::CounterKernels())
      if (c.Name == Info.Kernel) return Set.Counter = &c, true;
  } else if (Info.Part == Ghash) {
    for (const Modes::GhashKernel& g : Modes::GhashKernels())
      if (g.Name == Info.Kernel) return Set.Ghash = &g, true;
  }
  return false;
}

// The one-block reference, the tables and the portable GHASH.
TKernelSet Reference() {
  TKernelSet r = Modes::Under(TKernelPolicy::Default);
  r.Independent = &Modes::IndependentKernels().front();
  r.Chained = &Modes::ChainedKernels().front();
  r.Ghash = &Modes::GhashKernels().front();
  r.Counter = &Modes::CounterKernels().front();
  return r;
}

}  // namespace

std::vector<TModeKernelInfo> ModeKernelsInUse() { return Describe(Modes::InForce()); }

std::vector<TModeKernelInfo> ModeKernelsUnder(TKernelPolicy Policy) { return Describe(Modes::Under(Policy)); }

std::vector<TModeKernelInfo> OfferedModeKernels() {
  std::vector<TModeKernelInfo> out;
  for (const TMode& m : ModesTable) {
    if (m.Independent)
      for (const Core::BulkPath& p : Modes::IndependentKernels())
        out.push_back({m.Name, Independent, p.Name, Modes::ConstantTime(p)});
    if (m.Chained)
      for (const Core::ChainedPath& p : Modes::ChainedKernels())
        out.push_back({m.Name, Chained, p.Name, Modes::ConstantTime(p)});
    if (m.Counter)
      for (const Modes::CounterKernel& c : Modes::CounterKernels()) out.push_back({m.Name, Counter, c.Name, true});
    if (m.Ghash)
      for (const Modes::GhashKernel& g : Modes::GhashKernels()) out.push_back({m.Name, Ghash, g.Name, true});
  }
  return out;
}

bool CheckModeKernel(const TModeKernelInfo& Kernel) {
  TKernelSet set{};
  if (!SetFor(Kernel, set)) return false;
  for (const TMode& m : ModesTable)
    if (m.Name == Kernel.Mode) return m.Answers(set) && m.Agrees(set, Reference());
  return false;
}

}  // namespace Twofish
