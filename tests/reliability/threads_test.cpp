// Threads: separate instances on separate threads at once, and the text form
// of one instance called from several threads while its owner encrypts.
// Every result is checked against one computed on a single thread; the
// tsan preset runs these under the thread sanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include <twofish/Twofish.h>

#include "support/TempDir.h"

namespace Twofish {
namespace {

using Test::Pattern;

constexpr int Rounds = 40;

struct TSetup {
  TCipherMode Mode;
  TKeySize Size;
  std::string Key;
  std::string IV;
};

// One per thread: every mode, every key size, every key different.
std::vector<TSetup> Setups() {
  const TCipherMode Modes[] = {TCipherMode::ECB, TCipherMode::CBC, TCipherMode::CFB, TCipherMode::OFB};
  const TKeySize Sizes[] = {TKeySize::Small128, TKeySize::Med192, TKeySize::Large256};
  std::vector<TSetup> Out;
  for (int I = 0; I < 6; ++I)
    Out.push_back({Modes[I % 4], Sizes[I % 3], "thread key number " + std::to_string(I), "IV of thread " + std::to_string(I)});
  return Out;
}

void Key(TTwofish& T, const TSetup& S) {
  T.SetCipherMode(S.Mode);
  T.SetKeySize(S.Size);
  T.SetStringMode(TStringMode::smNormal);
  T.InitialiseString(S.Key);
  T.LoadIVString(S.IV);
}

std::string AsText(const Test::Bytes& B) { return std::string(B.begin(), B.end()); }

// What one thread does with its own instance: key it, then run a string
// and a stream through it, each from the IV, and hand back both results.
struct TWork {
  std::string String;
  std::string Stream;
  std::string Decrypted;
};

TWork RunOnce(const TSetup& S, const std::string& Plain) {
  TTwofish T;
  Key(T, S);
  TWork W;
  T.EncryptString(Plain, W.String);
  T.LoadIVString(S.IV);
  TMemoryStream Source;
  TMemoryStream Dest;
  Source.Write(Plain.data(), static_cast<std::int32_t>(Plain.size()));
  Source.SetPosition(0);
  T.EncryptStream(Source, Dest);
  W.Stream.assign(reinterpret_cast<const char*>(Dest.Memory()), static_cast<std::size_t>(Dest.Size()));
  T.LoadIVString(S.IV);
  T.DecryptString(W.String, W.Decrypted);
  return W;
}

TEST(ReliabilityThreads, SeparateInstancesOnSeparateThreads) {
  const std::vector<TSetup> All = Setups();
  // More than one piece, so the streams loop while the others run.
  const std::string Plain = AsText(Pattern(9000, 7));

  // The threads come first, so that whatever the library sets up on first
  // use is met by all of them at once.
  std::vector<std::vector<TWork>> Results(All.size());
  std::latch Start(static_cast<std::ptrdiff_t>(All.size()));
  std::vector<std::thread> Threads;
  for (std::size_t I = 0; I < All.size(); ++I) {
    Threads.emplace_back([&, I] {
      Start.arrive_and_wait();
      for (int R = 0; R < Rounds; ++R) Results[I].push_back(RunOnce(All[I], Plain));
    });
  }
  for (auto& T : Threads) T.join();

  for (std::size_t I = 0; I < All.size(); ++I) {
    SCOPED_TRACE(testing::Message() << "thread " << I);
    const TWork Expected = RunOnce(All[I], Plain);
    EXPECT_EQ(Expected.Decrypted, Plain);
    EXPECT_EQ(Expected.String, Expected.Stream) << "string and stream agree";
    int Wrong = 0;
    for (const TWork& W : Results[I])
      if (W.String != Expected.String || W.Stream != Expected.Stream || W.Decrypted != Plain) ++Wrong;
    EXPECT_EQ(Wrong, 0);
  }
}

// The kernel policy switched from another thread while the instances work,
// also in the middle of a stream: every byte stays the same.
TEST(ReliabilityThreads, KernelPolicySwitchedWhileOthersWork) {
  const TKernelPolicy Before = KernelPolicy();
  const std::vector<TSetup> All = Setups();
  const std::string Plain = AsText(Pattern(9000, 11));
  std::vector<TWork> Expected;
  for (const TSetup& S : All) Expected.push_back(RunOnce(S, Plain));

  std::atomic<bool> Done{false};
  std::thread Switcher([&] {
    for (unsigned I = 0; !Done.load(); ++I) SetKernelPolicy(static_cast<TKernelPolicy>(I % 3));
  });
  std::vector<int> Wrong(All.size());
  std::vector<std::thread> Threads;
  for (std::size_t I = 0; I < All.size(); ++I)
    Threads.emplace_back([&, I] {
      for (int R = 0; R < 4; ++R) {
        const TWork W = RunOnce(All[I], Plain);
        if (W.String != Expected[I].String || W.Stream != Expected[I].Stream || W.Decrypted != Plain) ++Wrong[I];
      }
    });
  for (auto& T : Threads) T.join();
  Done.store(true);
  Switcher.join();
  SetKernelPolicy(Before);
  for (std::size_t I = 0; I < All.size(); ++I) EXPECT_EQ(Wrong[I], 0) << "thread " << I;
}

TEST(ReliabilityThreads, TextFormOfOneInstanceFromSeveralThreads) {
  TTwofish Shared;
  Key(Shared, {TCipherMode::CBC, TKeySize::Large256, "the shared instance's key", "shared IV"});
  Shared.SetStringMode(TStringMode::smEncode);

  std::vector<std::string> Data;
  for (std::uint32_t N = 0; N < 64; ++N) Data.push_back(AsText(Pattern(N * 7, N)));
  std::vector<std::string> Texts;
  for (const auto& D : Data) Texts.push_back(TTwofish::EncodeString(D));

  constexpr int Coders = 4;
  std::latch Start(Coders + 1);
  std::atomic<int> Wrong{0};
  std::vector<std::thread> Threads;
  for (int C = 0; C < Coders; ++C) {
    Threads.emplace_back([&] {
      Start.arrive_and_wait();
      for (int R = 0; R < Rounds; ++R)
        for (std::size_t I = 0; I < Data.size(); ++I)
          if (Shared.EncodeString(Data[I]) != Texts[I] || Shared.DecodeString(Texts[I]) != Data[I]) ++Wrong;
    });
  }
  // Meanwhile the owner keeps encrypting and decrypting on the same object.
  Start.arrive_and_wait();
  std::string Cipher;
  std::string Back;
  int OwnerWrong = 0;
  for (int R = 0; R < Rounds; ++R) {
    Shared.LoadIVString("shared IV");
    Shared.EncryptString(Data[R % Data.size()], Cipher);
    Shared.LoadIVString("shared IV");
    Shared.DecryptString(Cipher, Back);
    if (Back != Data[R % Data.size()]) ++OwnerWrong;
  }
  for (auto& T : Threads) T.join();

  EXPECT_EQ(Wrong.load(), 0);
  EXPECT_EQ(OwnerWrong, 0);
}

}  // namespace
}  // namespace Twofish
