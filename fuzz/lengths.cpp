// The key and IV loaders and the buffer operations with lengths and counts
// of any value: arrays shorter or longer than the length given, zero and
// negative lengths, key sizes and modes outside their values. A run of such
// calls on one component, each either refused with nothing changed or doing
// exactly what a second component, given only well-formed calls, does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "support/ModeModel.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/Target.h"
#include "fuzz/Kernel.h"
#include "component/Valid.h"
#include "support/FieldAccess.h"

namespace Twofish::Fuzz {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Everything a call may change.
struct TState {
  bool KeySet, IVSet;
  TBlock Chain, Hold, Block;
  std::int32_t KeyBits;
  std::vector<std::uint32_t> SubKeys, SBox;
  Bytes Buffer;
  bool operator==(const TState&) const = default;
};

TState StateOf(TTwofish& T) {
  TTwofishInspector I(T);
  return {I.KeySet(), I.IVSet(), I.Chain(), I.Hold(), I.Block(), I.KeyBits(),
          {I.SubKeys().begin(), I.SubKeys().end()}, {I.SBox().begin(), I.SBox().end()},
          {T.Buffer().begin(), T.Buffer().end()}};
}

// A length near the array's, at the edges of the type, or any.
std::int32_t LengthFor(TFuzzInput& In, std::size_t Size) {
  const auto N = static_cast<std::int32_t>(Size);
  switch (In.Byte() % 8) {
    case 0: return N;
    case 1: return N - 1;
    case 2: return N + 1;
    case 3: return 0;
    case 4: return -1;
    case 5: return std::numeric_limits<std::int32_t>::min();
    case 6: return std::numeric_limits<std::int32_t>::max();
  }
  std::int32_t V = 0;
  for (int I = 0; I < 4; ++I) V = static_cast<std::int32_t>(static_cast<std::uint32_t>(V) << 8 | In.Byte());
  return V;
}

Bytes ArrayOf(TFuzzInput& In) {
  const std::string S = In.Bytes(In.Byte() % 200);
  return Bytes(S.begin(), S.end());
}

// Runs F, which must either succeed or raise an EKeyError or EInputError of
// the component's own with nothing changed. Returns whether it succeeded.
template <class F>
bool Attempt(TTwofish& T, F&& Call) {
  const TState Before = StateOf(T);
  try {
    Call();
    return true;
  } catch (const EKeyError& E) {
    RequireOwnMessage(E);
  } catch (const EInputError& E) {
    RequireOwnMessage(E);
  }
  Require(StateOf(T) == Before, "a refused call changes nothing");
  return false;
}

// The key a well-formed load of these bytes gives, all 32 that can count.
Bytes KeyOf(const Bytes& Key, std::size_t Len) {
  Bytes K(32, 0);
  std::copy_n(Key.begin(), std::min<std::size_t>(Len, 32), K.begin());
  return K;
}

TBlock FoldOf(const Bytes& IV, std::size_t Len) {
  TBlock C{};
  for (std::size_t I = 0; I < Len; ++I) C[I % 16] ^= IV[I];
  return C;
}

}  // namespace

void Check(TFuzzInput& In) {
  const TKernel Kernel(In.Byte());
  TTwofish T;
  TTwofish Model;  // given only the well-formed equivalent of each call
  for (int Step = 0; Step < 16; ++Step) {
    const std::uint8_t Op = In.Byte();
    switch (Op % 8) {
      case 0: {  // properties, outside their values too
        const auto Size = static_cast<TKeySize>(In.Byte() % 5);
        const auto Mode = static_cast<TCipherMode>(In.Byte() % 6);
        T.SetKeySize(Size), Model.SetKeySize(Size);
        T.SetCipherMode(Mode), Model.SetCipherMode(Mode);
        break;
      }
      case 1: {
        const Bytes Key = ArrayOf(In);
        const std::int32_t Len = LengthFor(In, Key.size());
        const bool Fits = Len > 0 && static_cast<std::size_t>(Len) <= Key.size() && IsValid(T.KeySize());
        const bool Done = Attempt(T, [&] { T.InitialiseByte(Key, Len); });
        Require(Done == Fits, "InitialiseByte refuses exactly the bad lengths and key sizes");
        if (Done) Model.InitialiseByte(KeyOf(Key, static_cast<std::size_t>(Len)), 32);
        break;
      }
      case 2: {
        const Bytes Key = ArrayOf(In);
        const bool Fits = !Key.empty() && Key.size() <= 156 && IsValid(T.KeySize());
        const bool Done = Attempt(T, [&] { T.InitialiseString(std::string(Key.begin(), Key.end())); });
        Require(Done == Fits, "InitialiseString refuses exactly the bad lengths and key sizes");
        if (Done) Model.InitialiseByte(KeyOf(Key, Key.size()), 32);
        break;
      }
      case 3: {
        const Bytes IV = ArrayOf(In);
        const std::int32_t Len = LengthFor(In, IV.size());
        const bool Fits = Len <= 0 || static_cast<std::size_t>(Len) <= IV.size();
        const bool Done = Attempt(T, [&] { T.LoadIVByte(IV, Len); });
        Require(Done == Fits, "LoadIVByte refuses exactly the lengths past the array");
        if (Done) {
          const TBlock Fold = FoldOf(IV, Len > 0 ? static_cast<std::size_t>(Len) : 0);
          Require(TTwofishInspector(T).Chain() == Fold, "IV folded from its first Len bytes");
          Model.LoadIVByte(Fold, 16);
        }
        break;
      }
      case 4:
      case 5: {  // the buffer, with any count
        const bool Encrypt = Op % 8 == 4;
        const std::int32_t Count = LengthFor(In, 16 * (In.Byte() % 260));
        const std::string Fill = In.Bytes(16);
        for (std::size_t I = 0; I < T.Buffer().size(); ++I) T.Buffer()[I] = Model.Buffer()[I] = Fill[I % 16] ^ I;
        const bool Ready = TTwofishInspector(T).KeySet() && IsValid(T.CipherMode()) &&
                           (T.CipherMode() == TCipherMode::ECB || TTwofishInspector(T).IVSet());
        const bool Fits = Count > 0 && Count <= 4112 && Count % 16 == 0;
        const bool Done = Attempt(T, [&] { Encrypt ? T.EncryptBuffer(Count) : T.DecryptBuffer(Count); });
        Require(Done == (Ready && Fits), "the buffer runs exactly the well-formed counts once ready");
        if (!Done) break;
        const auto N = static_cast<std::size_t>(Count);
        const std::string Was(reinterpret_cast<const char*>(Model.Buffer().data()), N);
        const std::string Want = Test::ByBlocks(Model, Was, Encrypt);
        Require(std::memcmp(T.Buffer().data(), Want.data(), N) == 0, "buffer matches the block-by-block model");
        Require(std::equal(T.Buffer().begin() + Count, T.Buffer().end(), Model.Buffer().begin() + Count),
                "bytes past the count untouched");
        Require(TTwofishInspector(T).Chain() == TTwofishInspector(Model).Chain(), "chain matches the model's");
        break;
      }
      case 6:
        T.Burn(), Model.Burn();
        break;
      case 7: {  // a mode step called directly, which checks nothing and cannot fail
        const bool Encrypt = In.Byte() & 1;
        const std::string Data = In.Bytes(16);
        TTwofishInspector I(T);
        const TBlock Chain = I.Chain();
        std::memcpy(I.Block().data(), Data.data(), 16);
        Encrypt ? T.EncryptBlockMode() : T.DecryptBlockMode();
        if (!IsValid(T.CipherMode())) {
          Require(I.Block() == TBlock{} && I.Chain() == Chain, "a step without a mode gives zeros");
          break;
        }
        TTwofishInspector M(Model);
        std::memcpy(M.Block().data(), Data.data(), 16);
        Encrypt ? Model.EncryptBlockMode() : Model.DecryptBlockMode();
        Require(I.Block() == M.Block() && I.Chain() == M.Chain(), "the step matches the model's");
        break;
      }
    }
    // Whatever came before, both encrypt one block alike, or both refuse.
    TBlock A{}, B{};
    const std::string Probe = In.Bytes(16);
    std::memcpy(A.data(), Probe.data(), 16);
    B = A;
    const bool Done = Attempt(T, [&] { T.EncryptBlock(A, A); });
    const bool ModelDone = Attempt(Model, [&] { Model.EncryptBlock(B, B); });
    Require(Done == ModelDone && A == B, "component and model agree on the next block");
  }
}

}  // namespace Twofish::Fuzz
