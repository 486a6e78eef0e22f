// Small messages through EncryptString and DecryptString, in CBC with the IV
// loaded for every message as a real caller would, in both string modes.

#include <cstddef>
#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>
#include <twofish/Twofish.h>

namespace {

using Twofish::TCipherMode;
using Twofish::TStringMode;
using Twofish::TTwofish;

const std::string Key = "benchmark key, 32 bytes long....";
const std::string IV = "benchmark IV 16b";

void Ready(TTwofish& t, const benchmark::State& State) {
  t.SetKeySize(Twofish::TKeySize::Large256);
  t.SetCipherMode(TCipherMode::CBC);
  t.SetStringMode(State.range(1) != 0 ? TStringMode::smEncode : TStringMode::smNormal);
  t.InitialiseString(Key);
}

std::string Message(const benchmark::State& State) {
  std::string m(static_cast<std::size_t>(State.range(0)), '\0');
  for (std::size_t i = 0; i < m.size(); ++i) m[i] = static_cast<char>(i * 131 + 7);
  return m;
}

void BM_EncryptString(benchmark::State& State) {
  TTwofish t;
  Ready(t, State);
  const std::string plain = Message(State);
  std::string out;
  for (auto _ : State) {
    t.LoadIVString(IV);
    t.EncryptString(plain, out);
    benchmark::DoNotOptimize(out.data());
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations()) * State.range(0));
}

void BM_DecryptString(benchmark::State& State) {
  TTwofish t;
  Ready(t, State);
  std::string cipher;
  t.LoadIVString(IV);
  t.EncryptString(Message(State), cipher);
  std::string out;
  for (auto _ : State) {
    t.LoadIVString(IV);
    t.DecryptString(cipher, out);
    benchmark::DoNotOptimize(out.data());
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations()) * State.range(0));
}

// Rows: message bytes, and 1 for the text form (smEncode), 0 for raw bytes.
void Rows(benchmark::internal::Benchmark* b) {
  b->ArgNames({"bytes", "text"});
  for (std::int64_t text : {0, 1}) {
    for (std::int64_t bytes : {16, 64, 1024}) b->Args({bytes, text});
  }
}

BENCHMARK(BM_EncryptString)->Apply(Rows);
BENCHMARK(BM_DecryptString)->Apply(Rows);

}  // namespace
