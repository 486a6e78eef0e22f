// Streams over memory and files in a temporary folder through the component's
// bulk buffer, per mode, in bytes per second. The file runs also report how
// much the process's peak resident memory grew during the run: it stays flat
// as the input grows, since only the fixed buffer carries the data.
// TWOFISH_BENCH_LARGE=1 adds a file beyond 4 GiB (sparse, so quick to make).

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <twofish/Twofish.h>

namespace {

using Twofish::TCipherMode;
using Twofish::TMemoryStream;
using Twofish::TTwofish;

const std::string Key = "benchmark key, 32 bytes long....";
const std::string IV = "benchmark IV 16b";

void Ready(TTwofish& T, const benchmark::State& State) {
  T.SetKeySize(Twofish::TKeySize::Large256);
  T.SetCipherMode(static_cast<TCipherMode>(State.range(0)));
  T.InitialiseString(Key);
  T.LoadIVString(IV);
}

std::int64_t Size(const benchmark::State& State) { return State.range(1); }

void Fill(TMemoryStream& S, std::int64_t Count) {
  S.SetSize(Count);
  for (std::int64_t I = 0; I < Count; ++I) S.Memory()[I] = static_cast<std::uint8_t>(I * 131 + 7);
  S.SetPosition(0);
}

// Peak resident memory of the process so far, in KiB.
std::int64_t PeakKiB() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return Usage.ru_maxrss;
}

// A private folder for the run, removed at exit, holding one plaintext and
// one ciphertext file per size.
class Folder {
 public:
  static Folder& Get() {
    static Folder Instance;
    return Instance;
  }
  ~Folder() {
    std::error_code Ignored;
    std::filesystem::remove_all(FPath, Ignored);
  }

  std::string Plain(std::int64_t Count) {
    const std::string Name = FPath + "/plain-" + std::to_string(Count);
    if (!std::filesystem::exists(Name)) Make(Name, Count);
    return Name;
  }
  std::string Cipher(const benchmark::State& State) {
    const std::string Name =
        FPath + "/cipher-" + std::to_string(State.range(0)) + "-" + std::to_string(State.range(1));
    if (!std::filesystem::exists(Name)) {
      TTwofish T;
      Ready(T, State);
      T.EncryptFile(Plain(State.range(1)), Name);
    }
    return Name;
  }
  std::string Out() const { return FPath + "/out"; }

 private:
  Folder() {
    std::string Pattern = (std::filesystem::temp_directory_path() / "twofish-bench-XXXXXX").string();
    if (::mkdtemp(Pattern.data()) == nullptr) std::abort();
    FPath = Pattern;
  }

  // Small files get real data; large ones are sparse, read back as zeros.
  static void Make(const std::string& Name, std::int64_t Count) {
    const int Fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (Fd < 0) std::abort();
    if (Count <= (std::int64_t{64} << 20)) {
      std::vector<std::uint8_t> Data(static_cast<std::size_t>(Count));
      for (std::size_t I = 0; I < Data.size(); ++I) Data[I] = static_cast<std::uint8_t>(I * 131 + 7);
      if (::write(Fd, Data.data(), Data.size()) != static_cast<ssize_t>(Data.size())) std::abort();
    } else if (::ftruncate(Fd, Count) != 0) {
      std::abort();
    }
    ::close(Fd);
  }

  std::string FPath;
};

void BM_EncryptStream(benchmark::State& State) {
  TTwofish T;
  Ready(T, State);
  TMemoryStream Source;
  Fill(Source, Size(State));
  TMemoryStream Dest;
  for (auto _ : State) {
    Source.SetPosition(0);
    Dest.SetPosition(0);
    T.EncryptStream(Source, Dest);
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations()) * Size(State));
}

void BM_DecryptStream(benchmark::State& State) {
  TTwofish T;
  Ready(T, State);
  TMemoryStream Plain;
  Fill(Plain, Size(State));
  TMemoryStream Source;
  T.EncryptStream(Plain, Source);
  TMemoryStream Dest;
  for (auto _ : State) {
    T.LoadIVString(IV);
    Source.SetPosition(0);
    Dest.SetPosition(0);
    T.DecryptStream(Source, Dest);
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations()) * Size(State));
}

template <bool Encrypt>
void BM_File(benchmark::State& State) {
  TTwofish T;
  Ready(T, State);
  Folder& Dir = Folder::Get();
  const std::string In = Encrypt ? Dir.Plain(Size(State)) : Dir.Cipher(State);
  const std::int64_t Before = PeakKiB();
  for (auto _ : State) {
    T.LoadIVString(IV);
    Encrypt ? T.EncryptFile(In, Dir.Out()) : T.DecryptFile(In, Dir.Out());
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations()) * Size(State));
  State.counters["peak_rss_growth_KiB"] = static_cast<double>(PeakKiB() - Before);
}

void Modes(benchmark::internal::Benchmark* B, std::initializer_list<std::int64_t> Sizes) {
  for (const std::int64_t Mode : {0, 1, 2, 3})
    for (const std::int64_t Count : Sizes) B->Args({Mode, Count});
  B->ArgNames({"mode", "bytes"});
}

BENCHMARK(BM_EncryptStream)->Apply([](auto* B) { Modes(B, {64 << 10, 1 << 20, 16 << 20}); });
BENCHMARK(BM_DecryptStream)->Apply([](auto* B) { Modes(B, {64 << 10, 1 << 20, 16 << 20}); });
BENCHMARK(BM_File<true>)->Name("BM_EncryptFile")->Apply([](auto* B) { Modes(B, {1 << 20, 16 << 20, 64 << 20}); });
BENCHMARK(BM_File<false>)->Name("BM_DecryptFile")->Apply([](auto* B) { Modes(B, {1 << 20, 16 << 20, 64 << 20}); });

// Beyond 4 GiB: one pass each way in CBC, on request only.
[[maybe_unused]] const bool LargeRegistered = [] {
  if (std::getenv("TWOFISH_BENCH_LARGE") == nullptr) return false;
  const std::int64_t Large = (std::int64_t{5} << 30) + 5000;
  benchmark::RegisterBenchmark("BM_EncryptFile/large", BM_File<true>)->Args({1, Large})->Iterations(1);
  benchmark::RegisterBenchmark("BM_DecryptFile/large", BM_File<false>)->Args({1, Large})->Iterations(1);
  return true;
}();

}  // namespace
