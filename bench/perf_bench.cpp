// Each bulk implementation the CPU offers, by name, over one 4096-byte piece
// in the modes whose blocks are independent, and each chained kernel in the
// modes whose blocks wait on one another. Also the whole carriers through the
// component in the modes other files do not time (buffer and string, every
// mode), so that every carrier and mode has a row.
#include <cstddef>
#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include "core/front/KeySchedule.h"
#include "core/front/ModeRuns.h"
#include "core/dispatch/Selection.h"
#include <twofish/Twofish.h>

namespace {

using namespace Twofish;

constexpr std::size_t Piece = 4096;

struct BenchKey : Core::Key {
  explicit BenchKey(std::int32_t KeyBits = 128) {
    std::uint8_t material[32];
    for (std::uint8_t i = 0; i < 32; ++i) material[i] = static_cast<std::uint8_t>(i + 1);
    Core::KeySetup(*Core::Selected().Keys, material, KeyBits / 8, KeyBits, *this);
  }
  Core::KeyView View() const { return Core::KeyView::Of(*this); }
};

// 0 ECB-enc, 1 ECB-dec, 2 CBC-dec, 3 CFB-dec.
void RunIndependent(int Which, const Core::KeyView& k, std::uint8_t* chain, std::uint8_t* data) {
  switch (Which) {
    case 0: return Core::EcbEncrypt(Core::Selected(), k, data, Piece / 16);
    case 1: return Core::EcbDecrypt(Core::Selected(), k, data, Piece / 16);
    case 2: return Core::CbcDecrypt(Core::Selected(), k, chain, data, Piece / 16);
    default: return Core::CfbDecrypt(Core::Selected(), k, chain, data, Piece / 16);
  }
}

// The cost of the kernels that compute the S-boxes grows with the key size.
void BM_Independent(benchmark::State& State, std::string Name, int Which, std::int32_t KeyBits) {
  Core::ScopedKernel scope(Name);
  const BenchKey k(KeyBits);
  static std::uint8_t data[Piece];
  std::uint8_t chain[16] = {};
  for (auto _ : State) {
    RunIndependent(Which, k.View(), chain, data);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Piece));
}

[[maybe_unused]] const bool IndependentRegistered = [] {
  const char* const modes[] = {"EcbEncrypt", "EcbDecrypt", "CbcDecrypt", "CfbDecrypt"};
  for (const Core::IndependentKernel& p : Core::IndependentKernels())
    for (int m = 0; m < 4; ++m)
      for (const std::int32_t bits : {128, 192, 256})
        benchmark::RegisterBenchmark(
            ("BM_Independent/" + std::string(p.Name) + "/" + modes[m] + "/" + std::to_string(bits)).c_str(), BM_Independent,
            std::string(p.Name), m, bits);
  return true;
}();

// 0 CBC-enc, 1 CFB-enc, 2 OFB.
void BM_Chained(benchmark::State& State, const Core::ChainedKernel* Kernel, int Which, std::int32_t KeyBits) {
  const BenchKey k(KeyBits);
  const Core::ChainFn run = Which == 0 ? Kernel->Cbc : Which == 1 ? Kernel->Cfb : Kernel->Ofb;
  static std::uint8_t data[Piece];
  std::uint8_t chain[16] = {};
  for (auto _ : State) {
    run(k.View(), chain, data, Piece / 16);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Piece));
}

[[maybe_unused]] const bool ChainedRegistered = [] {
  const char* const modes[] = {"CbcEncrypt", "CfbEncrypt", "OfbCrypt"};
  for (const Core::ChainedKernel& p : Core::ChainedKernels())
    for (int m = 0; m < 3; ++m)
      for (const std::int32_t bits : {128, 192, 256})
        benchmark::RegisterBenchmark(
            ("BM_Chained/" + std::string(p.Name) + "/" + modes[m] + "/" + std::to_string(bits)).c_str(),
            BM_Chained, &p, m, bits);
  return true;
}();

// The buffer carrier as an application uses it: copy a piece in, run the
// buffer operation, copy it out.
void BM_Buffer(benchmark::State& State) {
  TTwofish t;
  t.SetKeySize(TKeySize::Small128);
  t.SetCipherMode(static_cast<TCipherMode>(State.range(0)));
  t.InitialiseString("benchmark key 16");
  t.LoadIVString("benchmark IV 16b");
  const bool encrypt = State.range(1) != 0;
  static std::uint8_t in[Piece], out[Piece];
  for (auto _ : State) {
    std::copy_n(in, Piece, t.Buffer().data());
    encrypt ? t.EncryptBuffer(Piece) : t.DecryptBuffer(Piece);
    std::copy_n(t.Buffer().data(), Piece, out);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Piece));
}

// A whole 1 MiB string in smNormal, every mode, each way.
void BM_String(benchmark::State& State) {
  TTwofish t;
  t.SetKeySize(TKeySize::Small128);
  t.SetCipherMode(static_cast<TCipherMode>(State.range(0)));
  t.SetStringMode(TStringMode::smNormal);
  t.InitialiseString("benchmark key 16");
  const bool encrypt = State.range(1) != 0;
  const std::string plain(std::size_t{1} << 20, 'x');
  std::string cipher;
  t.LoadIVString("benchmark IV 16b");
  t.EncryptString(plain, cipher);
  std::string out;
  for (auto _ : State) {
    t.LoadIVString("benchmark IV 16b");
    encrypt ? t.EncryptString(plain, out) : t.DecryptString(cipher, out);
    benchmark::DoNotOptimize(out.data());
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations()) * static_cast<std::int64_t>(plain.size()));
}

void ModesBothWays(benchmark::internal::Benchmark* b) {
  b->ArgNames({"mode", "encrypt"});
  for (std::int64_t mode : {0, 1, 2, 3})
    for (std::int64_t enc : {1, 0}) b->Args({mode, enc});
}

BENCHMARK(BM_Buffer)->Apply(ModesBothWays);
BENCHMARK(BM_String)->Apply(ModesBothWays);

}  // namespace
