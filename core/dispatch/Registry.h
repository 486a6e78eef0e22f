// Every kernel, one table per kind of work. A kernel's name is its file's
// (core/kernels/, x86/ for those built for an instruction set) and the prefix
// of its functions: what it does, then the instruction sets it is built for,
// none for those that run on any CPU.
//
// Each row names its kernel, the instruction sets it needs and whether it is
// constant time (no load address and no branch depends on the key or the
// data); a CPU is offered the rows whose instruction sets it has, in table
// order. Every kernel of a table
// gives the same bytes; among the constant-time ones, later is faster.
//
// A new kernel is its file and one row here. A new kind of work is a row type
// built on Kernel and a table of its own, offered by Offer like the others.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "core/dispatch/Cpu.h"
#include "core/kernels/Kernels.h"
#include "core/kernels/OneBlockBatch.h"
#include "core/math/BlockCipher.h"

namespace Twofish::Core {

// What every row says.
struct Kernel {
  std::string_view Name;
  Isa Needs;
  bool ConstantTime;
};

// A chained mode or a decryption that reads the block before, in place.
using ChainFn = void (*)(const KeyView& Key, std::uint8_t Chain[16], std::uint8_t* Data, std::size_t Blocks);
using BlockFn = void (*)(const KeyView& Key, const TQuadWord& In, TQuadWord& Out);

// Blocks that do not wait on one another. A kernel may also run CBC and CFB
// decryption itself, adding the chain on the way out of its registers; where
// it does not (null), the modes are built on Decrypt and Encrypt.
struct IndependentKernel : Kernel {
  BlocksFn Encrypt;
  BlocksFn Decrypt;
  ChainFn CbcDecrypt = nullptr;
  ChainFn CfbDecrypt = nullptr;
};

// Blocks that wait on the one before, in place, and single blocks.
struct ChainedKernel : Kernel {
  BlockFn Encrypt;
  BlockFn Decrypt;
  ChainFn Cbc;
  ChainFn Cfb;
  ChainFn Ofb;
};

// The subkeys and the key-dependent S-boxes of a key state.
struct KeySetupKernel : Kernel {
  Kernels::SubKeysFn SubKeys;
  Kernels::SBoxFn SBoxes;
};

// GCM's hash: folds Blocks 16-byte blocks of Data into the running hash Y
// (16 bytes in GCM's byte order), Y = (Y ^ X) * H for each block X.
using GhashFn = void (*)(const HashKey& Key, std::uint8_t Y[16], const std::uint8_t* Data, std::size_t Blocks);
struct GhashKernel : Kernel {
  GhashFn Absorb;
};

// Counter mode's work around the cipher: the counter blocks, and the
// keystream added to the data.
struct CounterKernel : Kernel {
  void (*Blocks)(std::uint64_t High, std::uint64_t Low, bool Low32, std::uint8_t* Out, std::size_t N);
  void (*Add)(std::uint8_t* Out, const std::uint8_t* In, const std::uint8_t* Stream, std::size_t Bytes);
};

// OCB's and XTS's work around the cipher: XTS's tweaks for a batch, the
// whitening values added to the blocks going in and out, and OCB's sums of
// blocks.
struct WhiteningKernel : Kernel {
  void (*Tweaks)(std::uint64_t Low, std::uint64_t High, std::uint8_t* Out, std::size_t N);
  void (*Add)(std::uint8_t* Out, const std::uint8_t* In, const std::uint8_t* Values, std::size_t Bytes);
  void (*Sum)(const std::uint8_t* Data, std::size_t N, std::uint8_t Sum[16]);
};

namespace Registry {

// A bulk kernel's one-block batch as a chained kernel: a whole batch for
// every block, which, where the kernel is fast, still beats the one-block
// kernel.
template <BlocksFn Encrypt, BlocksFn Decrypt>
constexpr ChainedKernel Batched(std::string_view Name, Isa Needs) {
  using B = OneBlockBatch<Encrypt, Decrypt>;
  return {{Name, Needs, true}, B::EncryptOne, B::DecryptOne, B::Cbc, B::Cfb, B::Ofb};
}

// The one-block reference first (the model the checks compare with; never
// chosen), then the table rounds, against which the timing rule measures
// the vector kernels, then the constant-time ones.
inline constexpr IndependentKernel Independent[] = {
    {{"reference", Isa::None, false}, Kernels::ReferenceEncrypt, Kernels::ReferenceDecrypt},
    {{"tables", Isa::None, false}, Kernels::TablesEncrypt, Kernels::TablesDecrypt},
    {{"portable_ct", Isa::None, true}, Kernels::PortableCtEncrypt, Kernels::PortableCtDecrypt},
#if defined(__x86_64__) || defined(__i386__)
    {{"gather_avx2", Isa::Avx2, false}, Kernels::GatherAvx2Encrypt, Kernels::GatherAvx2Decrypt},
    {{"gather_avx512", Isa::Avx512, false}, Kernels::GatherAvx512Encrypt, Kernels::GatherAvx512Decrypt},
    {{"sliced_avx2", Isa::Avx2, true}, Kernels::SlicedAvx2Encrypt, Kernels::SlicedAvx2Decrypt},
    {{"sliced_avx512", Isa::Avx512, true}, Kernels::SlicedAvx512Encrypt, Kernels::SlicedAvx512Decrypt},
    {{"permute_avx512gfni", Isa::Avx512Vbmi | Isa::Gfni, true}, Kernels::PermuteAvx512GfniEncrypt,
     Kernels::PermuteAvx512GfniDecrypt, Kernels::PermuteAvx512GfniCbcDecrypt, Kernels::PermuteAvx512GfniCfbDecrypt},
#endif
};

// The tables first, the default for chained work.
inline constexpr ChainedKernel Chained[] = {
    {{"tables", Isa::None, false}, EncryptBlock, DecryptBlock, Kernels::TablesCbcEncrypt, Kernels::TablesCfbEncrypt,
     Kernels::TablesOfbCrypt},
    Batched<Kernels::PortableCtEncrypt, Kernels::PortableCtDecrypt>("portable_ct", Isa::None),
#if defined(__x86_64__) || defined(__i386__)
    Batched<Kernels::SlicedAvx2Encrypt, Kernels::SlicedAvx2Decrypt>("sliced_avx2", Isa::Avx2),
    Batched<Kernels::SlicedAvx512Encrypt, Kernels::SlicedAvx512Decrypt>("sliced_avx512", Isa::Avx512),
    {{"permute_avx512gfni", Isa::Avx512Vbmi | Isa::Gfni, true}, Kernels::PermuteAvx512GfniEncryptBlock,
     Kernels::PermuteAvx512GfniDecryptBlock, Kernels::PermuteAvx512GfniCbcEncrypt, Kernels::PermuteAvx512GfniCfbEncrypt,
     Kernels::PermuteAvx512GfniOfbCrypt},
#endif
};

// The table builder first, the model of the others; key setup takes the
// last one offered.
inline constexpr KeySetupKernel KeySetup[] = {
    {{"keys_tables", Isa::None, false}, Kernels::KeysTablesSubKeys, Kernels::KeysTablesSBoxes},
#if defined(__x86_64__) || defined(__i386__)
    {{"keys_shuffle_avx2", Isa::Avx2, true}, Kernels::KeysShuffleAvx2SubKeys, Kernels::KeysShuffleAvx2SBoxes},
    {{"keys_shuffle_avx512", Isa::Avx512, true}, Kernels::KeysShuffleAvx512SubKeys, Kernels::KeysShuffleAvx512SBoxes},
#endif
};

// Every one constant time; the modes take the last one offered, the first
// is the model the others are checked against.
inline constexpr GhashKernel Ghash[] = {
    {{"ghash", Isa::None, true}, Kernels::GhashAbsorb},
#if defined(__x86_64__) || defined(__i386__)
    {{"ghash_pclmul", Isa::Pclmul, true}, Kernels::GhashPclmulAbsorb},
    {{"ghash_avx512clmul", Isa::Avx512 | Isa::Pclmul | Isa::Vpclmulqdq, true}, Kernels::GhashAvx512ClmulAbsorb},
#endif
};

inline constexpr CounterKernel Counter[] = {
    {{"counter", Isa::None, true}, Kernels::CounterBlocks, Kernels::CounterAdd},
#if defined(__x86_64__) || defined(__i386__)
    {{"counter_avx512", Isa::Avx512, true}, Kernels::CounterAvx512Blocks, Kernels::CounterAvx512Add},
#endif
};

inline constexpr WhiteningKernel Whitening[] = {
    {{"whitening", Isa::None, true}, Kernels::WhiteningTweaks, Kernels::WhiteningAdd, Kernels::WhiteningSum},
#if defined(__x86_64__) || defined(__i386__)
    {{"whitening_avx512", Isa::Avx512, true}, Kernels::WhiteningAvx512Tweaks, Kernels::WhiteningAvx512Add,
     Kernels::WhiteningAvx512Sum},
#endif
};

}  // namespace Registry

// The rows of a table that a CPU offers, in table order; room for the whole
// table.
template <class Row, std::size_t N>
struct Offered {
  std::array<Row, N> Rows{};
  std::size_t Count = 0;
  std::span<const Row> All() const { return {Rows.data(), Count}; }
};

template <class Row, std::size_t N>
constexpr Offered<Row, N> Offer(const Row (&Table)[N], const CpuFeatures& Cpu) {
  Offered<Row, N> o;
  for (const Row& r : Table)
    if (Cpu.Has(r.Needs)) o.Rows[o.Count++] = r;
  return o;
}

// What this CPU offers of a table, fixed for the life of the process.
template <const auto& Table>
auto OfferedHere() {
  static const auto o = Offer(Table, ThisCpu());
  return o.All();
}

inline std::span<const IndependentKernel> IndependentKernels() { return OfferedHere<Registry::Independent>(); }
inline std::span<const ChainedKernel> ChainedKernels() { return OfferedHere<Registry::Chained>(); }
inline std::span<const KeySetupKernel> KeySetupKernels() { return OfferedHere<Registry::KeySetup>(); }
inline std::span<const GhashKernel> GhashKernels() { return OfferedHere<Registry::Ghash>(); }
inline std::span<const CounterKernel> CounterKernels() { return OfferedHere<Registry::Counter>(); }
inline std::span<const WhiteningKernel> WhiteningKernels() { return OfferedHere<Registry::Whitening>(); }

// The offered kernel of that name, or null.
template <class Row>
const Row* Named(std::span<const Row> Offer, std::string_view Name) {
  for (const Row& r : Offer)
    if (r.Name == Name) return &r;
  return nullptr;
}

}  // namespace Twofish::Core
