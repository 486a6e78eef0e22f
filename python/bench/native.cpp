// The C++ side of python/bench/bench.py: the same jobs the script times in
// Python, run on the library from C++ in the same way, printed as
//   NAME SECONDS-PER-CALL
// each the best of several timed batches.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <vector>

#include <twofish/Twofish.h>

namespace {

using Clock = std::chrono::steady_clock;

// Calls per batch grow until a batch takes at least 50 ms; the best of
// seven batches is reported.
double Best(const std::function<void()>& Call) {
  std::size_t Calls = 1;
  for (;;) {
    const auto Start = Clock::now();
    for (std::size_t I = 0; I < Calls; ++I) Call();
    if (Clock::now() - Start >= std::chrono::milliseconds(50)) break;
    Calls *= 2;
  }
  double Best = 1e30;
  for (int Batch = 0; Batch < 7; ++Batch) {
    const auto Start = Clock::now();
    for (std::size_t I = 0; I < Calls; ++I) Call();
    const std::chrono::duration<double> Took = Clock::now() - Start;
    Best = std::min(Best, Took.count() / static_cast<double>(Calls));
  }
  return Best;
}

// The component's buffer operation over data of any length, as a C++ caller
// runs it: pieces of 4096 bytes through Buffer().
void Buffer(Twofish::TTwofish& Tf, const std::uint8_t* In, std::uint8_t* Out, std::size_t Size) {
  const std::span<std::uint8_t> B = Tf.Buffer();
  for (std::size_t Done = 0; Done < Size; Done += Twofish::TTwofish::PieceSize) {
    const std::size_t N = std::min<std::size_t>(Size - Done, Twofish::TTwofish::PieceSize);
    std::memcpy(B.data(), In + Done, N);
    Tf.EncryptBuffer(static_cast<std::int32_t>(N));
    std::memcpy(Out + Done, B.data(), N);
  }
}

}  // namespace

int main() {
  const std::size_t Big = 16u << 20;
  const std::vector<std::uint8_t> Key(32, 7), Nonce(12, 1), Ad;
  std::vector<std::uint8_t> Data(Big, 3), Out(Big + 16);
  const Twofish::TGcm Gcm(Key);

  std::cout << "gcm-seal-16MiB " << Best([&] { Gcm.Seal(Nonce, Ad, Data, Out); }) << '\n';
  const std::span<const std::uint8_t> Small(Data.data(), 64);
  const std::span<std::uint8_t> SmallOut(Out.data(), 80);
  std::cout << "gcm-seal-64B " << Best([&] { Gcm.Seal(Nonce, Ad, Small, SmallOut); }) << '\n';

  for (const auto Mode : {Twofish::TCipherMode::ECB, Twofish::TCipherMode::CBC}) {
    Twofish::TTwofish Tf;
    Tf.SetCipherMode(Mode);
    Tf.SetKeySize(Twofish::TKeySize::Large256);
    Tf.InitialiseByte(Key, static_cast<std::int32_t>(Key.size()));
    Tf.LoadIVByte(Nonce, 16 - 4);
    const char* Name = Mode == Twofish::TCipherMode::ECB ? "buffer-ecb-16MiB " : "buffer-cbc-16MiB ";
    std::cout << Name << Best([&] { Buffer(Tf, Data.data(), Out.data(), Big); }) << '\n';
  }
  return 0;
}
