// Scratch that held plaintext or keystream is wiped before the call returns.
// Each operation runs on a thread whose stack is memory the test owns, and
// that memory is searched afterwards. The component and every buffer the
// test gives it live on the heap, so only the library's own stack copies can
// be found there.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#endif

#include "core/front/KeySchedule.h"
#include "core/kernels/OneBlockBatch.h"
#include "core/dispatch/Registry.h"
#include "core/dispatch/Selection.h"
#include "core/kernels/Kernels.h"
#include "support/BulkModel.h"

namespace Twofish {
namespace {

using Test::Bytes;
using Test::Keyed;
using Test::Pattern;

constexpr std::size_t StackSize = std::size_t{1} << 20;

void* Trampoline(void* F) {
  (*static_cast<const std::function<void()>*>(F))();
  return nullptr;
}

// Copies the stack without the address sanitizer's checks: the frames that
// were there are gone, and their guard zones with them.
[[gnu::no_sanitize_address]] void CopyOut(const std::uint8_t* From, Bytes& To) {
  for (std::size_t I = 0; I < To.size(); ++I) To[I] = From[I];
}

// The bytes of the stack that F ran on, once its thread has ended. Warm runs
// first on this thread: the dynamic linker binds a symbol at its first call
// and saves the registers to the stack while it does, plaintext included.
Bytes StackAfter(const std::function<void()>& Warm, const std::function<void()>& F) {
  Warm();
  void* Stack = ::mmap(nullptr, StackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (Stack == MAP_FAILED) throw std::runtime_error("mmap failed");
  pthread_attr_t Attr;
  pthread_attr_init(&Attr);
  pthread_attr_setstack(&Attr, Stack, StackSize);
  pthread_t Thread;
  const int Failed = pthread_create(&Thread, &Attr, Trampoline, const_cast<std::function<void()>*>(&F));
  pthread_attr_destroy(&Attr);
  if (Failed == 0) pthread_join(Thread, nullptr);
#ifdef VALGRIND_MAKE_MEM_DEFINED
  // Memory below a thread's last stack pointer counts as undefined to
  // memcheck; here it is exactly what is looked at.
  VALGRIND_MAKE_MEM_DEFINED(Stack, StackSize);
#endif
  Bytes Out(StackSize);
  CopyOut(static_cast<const std::uint8_t*>(Stack), Out);
  ::munmap(Stack, StackSize);
  if (Failed != 0) throw std::runtime_error("pthread_create failed");
  return Out;
}

bool Holds(const Bytes& Haystack, const std::uint8_t* Needle, std::size_t Size) {
  return std::search(Haystack.begin(), Haystack.end(), Needle, Needle + Size) != Haystack.end();
}

// CFB decryption runs the keystream through a batch on the stack; keystream
// XOR ciphertext is the plaintext. Every bulk implementation in turn.
TEST(ScratchWipe, CfbKeystreamIsGoneAfterDecryption) {
  constexpr std::int32_t Count = 64 * 16;
  const Bytes Cipher = Pattern(Count, 3);
  for (const Core::IndependentKernel& Kernel : Core::IndependentKernels()) {
    SCOPED_TRACE(Kernel.Name);
    Core::ScopedKernel Use(Kernel.Name);
    auto T = Keyed(TCipherMode::CFB);
    auto Other = Keyed(TCipherMode::CFB);
    std::memcpy(T->Buffer().data(), Cipher.data(), Count);
    const Bytes Stack = StackAfter([&] { Other->DecryptBuffer(Count); }, [&] { T->DecryptBuffer(Count); });
    // The keystream of the first 16 blocks, from the plaintext now in FBuffer.
    Bytes Keystream(256);
    for (std::size_t I = 0; I < Keystream.size(); ++I) Keystream[I] = T->Buffer()[I] ^ Cipher[I];
    EXPECT_FALSE(Holds(Stack, Keystream.data(), Keystream.size()));
  }
}

// Whether the kernels' blocks stay in registers: an unoptimised build gives
// every local a home in the frame, and so does the address sanitizer, and
// there the search below would find them.
constexpr bool LocalsInRegisters =
#if !defined(__OPTIMIZE__) || defined(__SANITIZE_ADDRESS__)
    false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    false;
#else
    true;
#endif
#else
    true;
#endif

// The plaintext of a bulk run, going in to an encryption and coming out of a
// decryption. Every bulk implementation but the reference, the yardstick
// that no policy puts in force.
TEST(ScratchWipe, EcbPlaintextIsGoneAfterTheRun) {
  if (!LocalsInRegisters) GTEST_SKIP() << "this build keeps the kernels' blocks in their frames";
#ifdef RUNNING_ON_VALGRIND
  // Its translation of the vector code leaves blocks on the stack that the
  // same code run natively does not.
  if (RUNNING_ON_VALGRIND) GTEST_SKIP() << "valgrind's translation keeps blocks a native run does not";
#endif
  constexpr std::int32_t Count = 256 * 16;
  const Bytes Data = Pattern(Count, 7);
  for (const Core::IndependentKernel& Kernel : Core::IndependentKernels()) {
    if (Kernel.Name == "reference") continue;
    for (const bool Encrypt : {true, false}) {
      SCOPED_TRACE(std::string(Kernel.Name) + (Encrypt ? " encrypt" : " decrypt"));
      Core::ScopedKernel Use(Kernel.Name);
      auto T = Keyed(TCipherMode::ECB);
      auto Other = Keyed(TCipherMode::ECB);
      std::memcpy(T->Buffer().data(), Data.data(), Count);
      const auto Run = [&](TTwofish& C) { Encrypt ? C.EncryptBuffer(Count) : C.DecryptBuffer(Count); };
      const Bytes Stack = StackAfter([&] { Run(*Other); }, [&] { Run(*T); });
      const std::uint8_t* Plain = Encrypt ? Data.data() : T->Buffer().data();
      for (std::int32_t I = 0; I < Count; I += 16) ASSERT_FALSE(Holds(Stack, Plain + I, 16)) << "block " << I / 16;
    }
  }
}

// The single-block steps hand the block to the core as words in memory: the
// plaintext going in to an encryption, coming out of a decryption. Under
// every policy, each of which may put another chained kernel in force.
TEST(ScratchWipe, SingleBlockWordsAreGoneAfterTheStep) {
  const TKernelPolicy Before = KernelPolicy();
  for (const auto& [Policy, Encrypt] : {std::pair{TKernelPolicy::Default, true}, {TKernelPolicy::Default, false},
                                        {TKernelPolicy::ConstantTime, true}, {TKernelPolicy::ConstantTime, false},
                                        {TKernelPolicy::Fastest, true}, {TKernelPolicy::Fastest, false}}) {
    // The default policy's chained kernel is the tables, which keep the block
    // in general registers even unoptimised; the others are vector kernels.
    if (Policy != TKernelPolicy::Default && !LocalsInRegisters) continue;
    SCOPED_TRACE(std::string(PolicyName(Policy)) + (Encrypt ? " encrypt" : " decrypt"));
    SetKernelPolicy(Policy);
    auto T = Keyed(TCipherMode::ECB);
    auto In = std::make_unique<TBlock>();
    auto Out = std::make_unique<TBlock>();
    const Bytes Data = Pattern(16, 5);
    std::copy(Data.begin(), Data.end(), In->begin());
    auto Other = Keyed(TCipherMode::ECB);
    const auto Run = [&](TTwofish& C, TBlock& Result) { Encrypt ? C.EncryptBlock(*In, Result) : C.DecryptBlock(*In, Result); };
    TBlock Ignored;
    const Bytes Stack = StackAfter([&] { Run(*Other, Ignored); }, [&] { Run(*T, *Out); });
    const std::uint8_t* Plain = Encrypt ? In->data() : Out->data();
    EXPECT_FALSE(Holds(Stack, Plain, 16));
  }
  SetKernelPolicy(Before);
}

// Runs F with 8 KB of the stack taken above it, so that F's frames lie below
// those of the thread's exit, which would otherwise overwrite them.
[[gnu::noinline]] void Deep(const std::function<void()>& F) {
  volatile std::uint8_t Pad[8192];
  Pad[0] = 0;
  F();
  Pad[sizeof Pad - 1] = 0;
}

// The chained kernels built on a bulk kernel's batch of one block add no copy
// of the block of their own. Over the one-block kernel, which keeps its words
// in registers, so that what is found can only be the wrapper's.
TEST(ScratchWipe, OneBlockBatchLeavesNoCopyOfTheBlock) {
  using Wrapped = Core::OneBlockBatch<Core::Kernels::PortableCtEncrypt, Core::Kernels::PortableCtDecrypt>;
  auto Key = std::make_unique<Core::Key>();
  const Bytes Material = Pattern(32, 9);
  Core::KeySetup(*Core::Selected().Keys, Material, 32, 256, *Key);
  const Core::KeyView View = Core::KeyView::Of(*Key);
  for (const bool Encrypt : {true, false}) {
    SCOPED_TRACE(Encrypt ? "encrypt" : "decrypt");
    auto In = std::make_unique<TQuadWord>(TQuadWord{{0x03020100, 0x07060504, 0x0B0A0908, 0x0F0E0D0C}});
    auto Out = std::make_unique<TQuadWord>();
    const auto Run = [&](TQuadWord& Result) {
      Encrypt ? Wrapped::EncryptOne(View, *In, Result) : Wrapped::DecryptOne(View, *In, Result);
    };
    TQuadWord Ignored;
    const Bytes Stack = StackAfter([&] { Run(Ignored); }, [&] { Deep([&] { Run(*Out); }); });
    const TQuadWord* Plain = Encrypt ? In.get() : Out.get();
    EXPECT_FALSE(Holds(Stack, reinterpret_cast<const std::uint8_t*>(Plain->w), 16));
  }
}

// The key-dependent bytes a kernel works with, as they would lie in a spilled
// register: the whitening subkeys, and the S-box bytes in the layouts the
// vector kernels unfold them to, the start of each 64 entries (S-box j takes
// byte 0, 3, 2 or 1 of its words, the column of the MDS matrix with factor
// 1), as they are and as entries 128 on plus the ones 128 before.
std::vector<Bytes> KeyBytes(const Core::Key& K) {
  std::vector<Bytes> Found;
  for (int First : {0, 4}) {
    Bytes Words(16);
    std::memcpy(Words.data(), K.SubKeys + First, 16);
    Found.push_back(Words);
  }
  constexpr int ByteOf[4] = {0, 3, 2, 1};
  const auto Box = [&](int J, int X) {
    return static_cast<std::uint8_t>(K.SBox[512 * (J / 2) + 2 * X + J % 2] >> (8 * ByteOf[J]));
  };
  for (int J = 0; J < 4; ++J)
    for (int Q = 0; Q < 4; ++Q) {
      Bytes Part(32), Difference(32);
      for (int X = 0; X < 32; ++X) {
        Part[X] = Box(J, 64 * Q + X);
        Difference[X] = static_cast<std::uint8_t>(Box(J, 64 * Q + X) ^ Box(J, (64 * Q + X) % 128));
      }
      Found.push_back(Part);
      if (Q >= 2) Found.push_back(Difference);
    }
  return Found;
}

// A run leaves none of the key's bytes on the stack: whatever the kernels
// copy there (the unfolded S-boxes, the whitening keys they hold across the
// rounds) is their own scratch, wiped at the end. Every chained kernel in
// each of its runs, and the independent ones over a few blocks, where the
// vector kernels take their short-message path.
TEST(ScratchWipe, KernelsLeaveNoKeyBytesOnTheStack) {
  if (!LocalsInRegisters) GTEST_SKIP() << "this build keeps the kernels' values in their frames";
#ifdef RUNNING_ON_VALGRIND
  if (RUNNING_ON_VALGRIND) GTEST_SKIP() << "valgrind's translation keeps values a native run does not";
#endif
  auto Key = std::make_unique<Core::Key>();
  const Bytes Material = Pattern(32, 11);
  Core::KeySetup(*Core::Selected().Keys, Material, 32, 256, *Key);
  const Core::KeyView View = Core::KeyView::Of(*Key);
  const std::vector<Bytes> Secrets = KeyBytes(*Key);
  auto Data = std::make_unique<Bytes>(Pattern(16 * 8, 13));
  auto Chain = std::make_unique<TQuadWord>();
  const auto Check = [&](const std::string& What, const std::function<void()>& Run) {
    SCOPED_TRACE(What);
    const Bytes Stack = StackAfter(Run, [&] { Deep(Run); });
    for (std::size_t I = 0; I < Secrets.size(); ++I)
      EXPECT_FALSE(Holds(Stack, Secrets[I].data(), Secrets[I].size())) << "key bytes " << I;
  };
  auto* ChainBytes = reinterpret_cast<std::uint8_t*>(Chain->w);
  for (const Core::ChainedKernel& K : Core::ChainedKernels()) {
    const std::string Name(K.Name);
    Check(Name + " CBC", [&] { K.Cbc(View, ChainBytes, Data->data(), 8); });
    Check(Name + " CFB", [&] { K.Cfb(View, ChainBytes, Data->data(), 8); });
    Check(Name + " OFB", [&] { K.Ofb(View, ChainBytes, Data->data(), 8); });
    Check(Name + " one block", [&] { K.Encrypt(View, *Chain, *Chain); K.Decrypt(View, *Chain, *Chain); });
  }
  for (const Core::IndependentKernel& K : Core::IndependentKernels()) {
    if (K.Name == "reference") continue;
    Check(std::string(K.Name) + " few blocks", [&] {
      K.Encrypt(View, Data->data(), Data->data(), 5);
      K.Decrypt(View, Data->data(), Data->data(), 5);
    });
  }
}

}  // namespace
}  // namespace Twofish
