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

// These strings tie the reports to the check: Describe and OfferedModeKernels write them into a
// row's Part, and SetFor compares that Part with them to pick the kernel list to search. TMode has
// flags of the same names, so m.Independent is a bool while the bare name is this text.
constexpr std::string_view Independent = "independent", Chained = "chained", Counter = "counter", Ghash = "GHASH",
                           Whitening = "whitening";

// Takes pairs of lower-case digits and checks nothing: a capital would come out as a wrong value,
// and an odd last digit is dropped by the halved size. "8d" gives 8 << 4 | 13, that is 141.
Bytes FromHex(std::string_view Hex) {
  auto nibble = [](char c) { return static_cast<std::uint8_t>(c <= '9' ? c - '0' : c - 'a' + 10); };
  Bytes b(Hex.size() / 2);
  for (std::size_t i = 0; i < b.size(); ++i)
    b[i] = static_cast<std::uint8_t>(nibble(Hex[2 * i]) << 4 | nibble(Hex[2 * i + 1]));
  return b;
}

// Deterministic bytes of no meaning.
Bytes Filler(std::size_t n, std::uint32_t Seed) {
  Bytes b(n);
  // Unsigned arithmetic wraps modulo 2^32, so the same n and Seed give the same bytes on any
  // machine. The top byte is taken because the low bits of such a generator repeat after very few
  // steps. Seed 1 steps to 1015568748, whose top byte is 60.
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
  // 17 bytes, so one whole block and a single byte of a second: both the full and the partial path
  // of the kernel's Add are used.
  const Bytes pt = FromHex("fd0a5066171914fb511c8dbfdfbb24a453");
  Bytes out(pt.size());
  TModeAccess::Apply(c, K, pt, out);
  return out == FromHex("62f3bf92ecf56c8da517949140892eb3af");
}

// A seal of an authenticated mode gives the bytes known, and opens back.
template <typename Mode>
bool SealAnswer(const TKernelSet& K, std::string_view Key, std::string_view Nonce, std::string_view Ad,
                std::string_view Pt, std::string_view Sealed) {
  const Mode m(FromHex(Key));
  const Bytes pt = FromHex(Pt), sealed = FromHex(Sealed), nonce = FromHex(Nonce), ad = FromHex(Ad);
  // The sealed form is the text followed by a 16-byte tag, so 33 sealed bytes open to 17. The
  // buffers need these exact sizes, since GCM's seal and open refuse an output of another length.
  Bytes out(sealed.size()), back(sealed.size() - 16);
  TModeAccess::Seal(m, K, nonce, ad, pt, out);
  // Open runs only once the sealed bytes have matched, and it must both accept the tag and give
  // the text back.
  return out == sealed && TModeAccess::Open(m, K, nonce, ad, out, back) && back == pt;
}

bool GcmAnswers(const TKernelSet& K) {
  // The 12-byte nonce is copied into the first counter block with a final 1; the 13-byte one below
  // goes through GHASH instead, so that answer also depends on the hash kernel before any text is
  // encrypted.
  return SealAnswer<TGcm>(K, "a1176738920086542ddb170765031bda", "4ddfacdbdc9cf9439e5d75c0", "39",
                          "5f6246e7755c2eb089e2a788efb78edb7a",
                          "b6c84b0eeca3126e5de9505f9ab6fa47b4534116d2bcf78132aaf82c7a9593194a") &&
         SealAnswer<TGcm>(K, "ceef69d6b9fbcd872fe301b837d7c993", "5945102e488cbbede682affce7",
                          "653cdb2e555ee07068c2d283e0", "b0fe82f3a73daf5650f1126ec159baf0f9",
                          "607a071af05250e27bc6b5aa75c0e0a633c0944defc4d6f2b2ec23bee8b701c650");
}

bool CmacAnswers(const TKernelSet& K) {
  TCmac m(FromHex("78de75b6f69965b7347b499301cdda8fd9efe0c082f06112"));
  // 33 bytes: two whole blocks and one byte over, so the last block is a padded one.
  TModeAccess::Update(m, K, FromHex("997d062851e4b013ae915844e25745fde48b36c93a48f68cb1789d196133237733"));
  const auto tag = TModeAccess::Final(m, K);
  // Final returns an array, which has no comparison with a vector, hence the copy.
  return Bytes(tag.begin(), tag.end()) == FromHex("10309b5f2694e226b29074f5201bb675");
}

// An OCB seal of each library's (libgcrypt and Botan 3 agreeing), and one
// with a 1-byte nonce and a partial block (Botan 3, and the tests' model).
bool OcbAnswers(const TKernelSet& K) {
  return SealAnswer<TOcb>(K, "c1e44ed275fd2f492573726f2b28464c", "a5986dbce29c19f1e1cc01fb",
                          "f9d7c77327580a4260fe7a570ece26f7", "3b5f59e5230473dc6eb49c0bc7ae18f8",
                          "8c1bb72053b93200d613c1b31e18a801411b8a0faa0ce502f17e31e85533a621") &&
         SealAnswer<TOcb>(K, "c0e79ff76dc0c28c72adf15f617d1005", "c0", "e102bf46bd",
                          "83757b51ebffec29dfc7053001c0cdaf28",
                          "4f16b0485f67111e250a071a3831855568de0462d6132c64c0bbbcf974a7a5ff3d");
}

// XTS with ciphertext stealing: 128-bit keys (nettle and libgcrypt), 192-bit
// ones (nettle and Botan 3).
bool XtsAnswer(const TKernelSet& K, std::string_view Key, std::string_view Tweak, std::string_view Pt,
               std::string_view Ct) {
  const TXts x(FromHex(Key));
  const Bytes pt = FromHex(Pt), ct = FromHex(Ct), tweak = FromHex(Tweak);
  Bytes out(pt.size()), back(pt.size());
  TModeAccess::Encrypt(x, K, tweak, pt, out);
  // Decrypts what Encrypt has just made rather than the known ciphertext; the two are the same
  // whenever the first comparison below holds.
  TModeAccess::Decrypt(x, K, tweak, out, back);
  return out == ct && back == pt;
}

bool XtsAnswers(const TKernelSet& K) {
  // 33 bytes are one block ahead of the pair that shares the stolen bytes; the 25 bytes of the
  // second case are that pair alone, with 9 bytes in its short block.
  return XtsAnswer(K, "82a4c3e2e48ca8e9d9043468732acc4e37e9dff8527ffe7cdcc86ccf0c3a3b7b",
                   "392bf1e1c11f03a0d4ad4cc531f51f4a",
                   "abe70ea32fd250c35d3aac67eb74765fe8f957d2deb0abd7504a9761aff4ab30e0",
                   "1eee2a2c393bf02b9c9d8475c13761a87b071e9edeb6d87e9b9a28b96e4b2f979d") &&
         XtsAnswer(K, "a16ffbb0b07a2e41982009cee3ee1775894c9966c0be6cb11f9f4d501bd46efdfd317a42d963b52e502e9812c099f61e",
                   "6b9772f7e9489ce9ae58695ca27a8a7e", "008c4fc6db9a5ac4ffcbf99469276e67dfb641b467634fc3c3",
                   "33f1c7f9bfe3e1f99642d5203defa573b16c62ff9069350f6c");
}

// The same message through Set and Reference, for every length.
bool CtrAgrees(const TKernelSet& Set, const TKernelSet& Reference) {
  // The low half of the counter is 16 short of wrapping, so blocks 1 to 16 use f0 to ff and block
  // 17 needs a carry into the high half. Lengths from 257 bytes up reach it.
  const Bytes key = Filler(32, 1), counter = FromHex("0102030405060708fffffffffffffff0");
  for (std::size_t n : Lengths) {
    const Bytes pt = Filler(n, static_cast<std::uint32_t>(n));
    Bytes a(n), b(n);
    // Made anew for each length, because Apply moves the object's position on and both sides must
    // start at the same counter.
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
    // Even lengths take the 12-byte nonce that is used directly, odd ones mostly a length that
    // must be hashed: 17 gives 1 + 17 % 29 = 18 bytes. The added 1 keeps the nonce from being
    // empty, which GCM refuses.
    const Bytes nonce = Filler(n % 2 == 0 ? 12 : 1 + n % 29, 4);
    Bytes a(n + 16), b(n + 16);
    TModeAccess::Seal(g, Set, nonce, ad, pt, a);
    TModeAccess::Seal(g, Reference, nonce, ad, pt, b);
    if (a != b) return false;
  }
  return true;
}

bool CmacAgrees(const TKernelSet& Set, const TKernelSet& Reference) {
  // One object per set serves all the lengths, so whatever state Final leaves is carried into the
  // next message. Both must get the same sequence of calls for their tags to be comparable.
  TCmac x(Filler(16, 5)), y(Filler(16, 5));
  for (std::size_t n : Lengths) {
    const Bytes m = Filler(n, static_cast<std::uint32_t>(n));
    TModeAccess::Update(x, Set, m);
    TModeAccess::Update(y, Reference, m);
    if (TModeAccess::Final(x, Set) != TModeAccess::Final(y, Reference)) return false;
  }
  return true;
}

bool OcbAgrees(const TKernelSet& Set, const TKernelSet& Reference) {
  const TOcb o(Filler(32, 6));
  for (std::size_t n : Lengths) {
    const Bytes pt = Filler(n, static_cast<std::uint32_t>(n)), ad = Filler(n % 37, 7);
    // The remainder plus 1 stays within 1 to 15 bytes, the longest nonce OCB allows.
    const Bytes nonce = Filler(1 + n % 15, 8);
    Bytes a(n + 16), b(n + 16);
    TModeAccess::Seal(o, Set, nonce, ad, pt, a);
    TModeAccess::Seal(o, Reference, nonce, ad, pt, b);
    // The order matters: b is compared with a first, then reused as the output of Open. Only its
    // first n bytes are overwritten and compared with the text; the 16 after them still hold the
    // tag.
    if (a != b || !TModeAccess::Open(o, Set, nonce, ad, a, std::span(b).first(n)) ||
        !std::equal(pt.begin(), pt.end(), b.begin()))
      return false;
  }
  return true;
}

bool XtsAgrees(const TKernelSet& Set, const TKernelSet& Reference) {
  const TXts x(Filler(64, 9));
  for (std::size_t n : Lengths) {
    // XTS cannot encrypt a unit shorter than its minimum, as there is no full block to steal from.
    if (n < TXts::MinUnit) continue;
    const Bytes pt = Filler(n, static_cast<std::uint32_t>(n));
    Bytes a(n), b(n);
    TModeAccess::EncryptSector(x, Set, n, pt, a);
    TModeAccess::EncryptSector(x, Reference, n, pt, b);
    if (a != b) return false;
    // Decrypts in place, so input and output being the same buffer is tried as well; pt stays
    // untouched for the comparison.
    TModeAccess::DecryptSector(x, Set, n, a, a);
    if (a != pt) return false;
  }
  return true;
}

// The flags decide which rows a mode gets in the reports, while the two functions are what
// CheckModeKernel runs for it.
struct TMode {
  std::string_view Name;
  bool Independent, Chained, Counter, Ghash, Whitening;  // the parts it has
  bool (*Answers)(const TKernelSet&);
  bool (*Agrees)(const TKernelSet& Set, const TKernelSet& Reference);
};

// The five flags go by position, in the order independent, chained, counter, GHASH, whitening; two
// swapped would still compile and misreport the mode. The names are also the keys CheckModeKernel
// looks up, and the order here is the order of the reported rows.
constexpr TMode ModesTable[] = {
    {"CTR", true, false, true, false, false, CtrAnswers, CtrAgrees},
    {"GCM", true, false, true, true, false, GcmAnswers, GcmAgrees},
    {"CMAC", false, true, false, false, false, CmacAnswers, CmacAgrees},
    {"OCB", true, true, false, false, true, OcbAnswers, OcbAgrees},
    {"XTS", true, true, false, false, true, XtsAnswers, XtsAgrees},
};

// One row for each part a mode has, in table order: CTR gives two, CMAC one, the other modes three
// each. The cipher kernels carry their own constant-time flag; the other parts are reported as
// constant-time outright.
std::vector<TModeKernelInfo> Describe(const TKernelSet& s) {
  std::vector<TModeKernelInfo> out;
  for (const TMode& m : ModesTable) {
    if (m.Independent) out.push_back({m.Name, Independent, s.Independent->Name, s.Independent->ConstantTime});
    if (m.Chained) out.push_back({m.Name, Chained, s.Chained->Name, s.Chained->ConstantTime});
    if (m.Counter) out.push_back({m.Name, Counter, s.Counter->Name, true});
    if (m.Ghash) out.push_back({m.Name, Ghash, s.Ghash->Name, true});
    if (m.Whitening) out.push_back({m.Name, Whitening, s.Whitening->Name, true});
  }
  return out;
}

// The default set with the kernel of Info in its part; false when the CPU
// offers no such kernel.
bool SetFor(const TModeKernelInfo& Info, TKernelSet& Set) {
  // Set is overwritten even when no kernel matches, so a caller must look at the result before
  // using it. Only one part is replaced, which leaves the default kernels around the one being
  // checked.
  Set = Modes::Under(TKernelPolicy::Default);
  if (Info.Part == Independent) {
    // The loop variable must stay a reference: the address kept in Set is that of the list's own
    // entry, and a copy would be gone on return. The comma stores the pointer, then returns true.
    for (const Core::IndependentKernel& p : Modes::IndependentKernels())
      if (p.Name == Info.Kernel) return Set.Independent = &p, true;
  } else if (Info.Part == Chained) {
    for (const Core::ChainedKernel& p : Modes::ChainedKernels())
      if (p.Name == Info.Kernel) return Set.Chained = &p, true;
  } else if (Info.Part == Counter) {
    for (const Modes::CounterKernel& c : Modes::CounterKernels())
      if (c.Name == Info.Kernel) return Set.Counter = &c, true;
  } else if (Info.Part == Ghash) {
    for (const Modes::GhashKernel& g : Modes::GhashKernels())
      if (g.Name == Info.Kernel) return Set.Ghash = &g, true;
  } else if (Info.Part == Whitening) {
    for (const Modes::WhiteningKernel& w : Modes::WhiteningKernels())
      if (w.Name == Info.Kernel) return Set.Whitening = &w, true;
  }
  return false;
}

// The one-block reference, the tables and the portable GHASH, counter and
// whitening kernels.
TKernelSet Reference() {
  TKernelSet r = Modes::Under(TKernelPolicy::Default);
  // Depends on each list having its plainest kernel first; putting another one at the front
  // changes what every kernel is compared with.
  r.Independent = &Modes::IndependentKernels().front();
  r.Chained = &Modes::ChainedKernels().front();
  r.Ghash = &Modes::GhashKernels().front();
  r.Counter = &Modes::CounterKernels().front();
  r.Whitening = &Modes::WhiteningKernels().front();
  return r;
}

}  // namespace

std::vector<TModeKernelInfo> ModeKernelsInUse() { return Describe(Modes::InForce()); }

// Takes the same path as ModeKernelsInUse, so the rows of both reports line up one to one and can
// be compared by index.
std::vector<TModeKernelInfo> ModeKernelsUnder(TKernelPolicy Policy) { return Describe(Modes::Under(Policy)); }

// Unlike Describe, gives a row for every kernel in a part's list, not just the chosen one. Each
// row names a mode, part and kernel, which is what CheckModeKernel needs to find it again.
std::vector<TModeKernelInfo> OfferedModeKernels() {
  std::vector<TModeKernelInfo> out;
  for (const TMode& m : ModesTable) {
    if (m.Independent)
      for (const Core::IndependentKernel& p : Modes::IndependentKernels())
        out.push_back({m.Name, Independent, p.Name, p.ConstantTime});
    if (m.Chained)
      for (const Core::ChainedKernel& p : Modes::ChainedKernels())
        out.push_back({m.Name, Chained, p.Name, p.ConstantTime});
    if (m.Counter)
      for (const Modes::CounterKernel& c : Modes::CounterKernels()) out.push_back({m.Name, Counter, c.Name, true});
    if (m.Ghash)
      for (const Modes::GhashKernel& g : Modes::GhashKernels()) out.push_back({m.Name, Ghash, g.Name, true});
    if (m.Whitening)
      for (const Modes::WhiteningKernel& w : Modes::WhiteningKernels()) out.push_back({m.Name, Whitening, w.Name, true});
  }
  return out;
}

// Checks the kernel in the row's own mode only, so a kernel serving several modes needs a call for
// each. False can mean a failed check, a kernel not offered or an unknown mode name.
bool CheckModeKernel(const TModeKernelInfo& Kernel) {
  TKernelSet set{};
  if (!SetFor(Kernel, set)) return false;
  for (const TMode& m : ModesTable)
    if (m.Name == Kernel.Mode) return m.Answers(set) && m.Agrees(set, Reference());
  return false;
}

}  // namespace Twofish
