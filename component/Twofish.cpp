// TTwofish's frame: properties, version, keys, IV, the precondition check and
// the wipe.
#include <twofish/Twofish.h>

#include <algorithm>
#include <cstring>

#include "component/Valid.h"
#include "core/front/ModeRuns.h"
#include "core/front/KeySchedule.h"
#include <twofish/SecureZero.h>

namespace Twofish {
namespace {

// Only the first 32 bytes of key material ever take part, so that is all a
// key load copies out of the caller's storage.
constexpr std::size_t KeyStaging = 32;

std::int32_t KeyBitsOf(TKeySize Size) {
  switch (Size) {
    case TKeySize::Small128: return 128;
    case TKeySize::Med192: return 192;
    case TKeySize::Large256: return 256;
  }
  return 128;
}

[[noreturn]] void ZeroLengthKey() { throw EKeyError("Twofish: Zero length key is not valid"); }

// A key size outside the three would key the cipher at some size the caller
// never chose.
void RequireKeySize(TKeySize Size) {
  if (!IsValid(Size)) throw EKeyError("Twofish: Key size must be Small128, Med192 or Large256");
}

}  // namespace

TTwofish::~TTwofish() {
  Burn();
  SecureZero(FBuffer, sizeof FBuffer);
}

TCipherMode TTwofish::CipherMode() const { return FCipherMode; }
void TTwofish::SetCipherMode(TCipherMode Value) { FCipherMode = Value; }
TKeySize TTwofish::KeySize() const { return FKeySize; }
void TTwofish::SetKeySize(TKeySize Value) { FKeySize = Value; }
TStringMode TTwofish::StringMode() const { return FStringMode; }
void TTwofish::SetStringMode(TStringMode Value) { FStringMode = Value; }

std::string TTwofish::GetVersion() const { return "1.00"; }

void TTwofish::InitialiseString(const std::string& Key) {
  if (Key.empty()) ZeroLengthKey();
  if (Key.size() > 156) throw EKeyError("Twofish: Key must be between 1 and 156 bytes");
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(Key.data());
  InitialiseByte({bytes, Key.size()}, static_cast<std::int32_t>(Key.size()));
}

void TTwofish::InitialiseByte(std::span<const std::uint8_t> Key, std::int32_t Len) {
  // A negative count is refused like zero: keying with the all-zero key in
  // silence would encrypt under a key the caller never gave.
  if (Len <= 0) ZeroLengthKey();
  if (static_cast<std::size_t>(Len) > Key.size())
    throw EKeyError("Twofish: Key length is larger than the key array");
  RequireKeySize(FKeySize);
  FHold.fill(0);
  FBlock.fill(0);
  std::uint8_t staging[KeyStaging] = {};
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(Len), KeyStaging);
  std::memcpy(staging, Key.data(), n);
  Twofish_Core_Key_setup(staging, Len);
  SecureZero(staging, sizeof staging);
  FKeySet = true;
}

void TTwofish::LoadIVString(const std::string& IV) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(IV.data());
  LoadIVByte({bytes, IV.size()}, static_cast<std::int32_t>(IV.size()));
}

// A longer IV is folded onto the 16 bytes by XOR, 16 bytes at a time.
void TTwofish::LoadIVByte(std::span<const std::uint8_t> IV, std::int32_t Len) {
  if (Len > 0 && static_cast<std::size_t>(Len) > IV.size())
    throw EKeyError("Twofish: IV length is larger than the IV array");
  // The usual IV, one whole block, is stored as it is. Others are folded in
  // a local block and stored whole: the next run loads the chain in words,
  // and a load that spans byte stores must wait for them to retire.
  const std::size_t n = Len > 0 ? static_cast<std::size_t>(Len) : 0;
  if (n == FChain.size()) {
    std::memcpy(FChain.data(), IV.data(), n);
    FIVSet = true;
    return;
  }
  TBlock chain{};
  std::size_t i = 0;
  for (; n - i >= chain.size(); i += chain.size())
    for (std::size_t j = 0; j < chain.size(); ++j) chain[j] ^= IV[i + j];
  for (std::size_t j = 0; i + j < n; ++j) chain[j] ^= IV[i + j];
  FChain = chain;
  FIVSet = true;
}

void TTwofish::CheckKeys() const {
  if (!FKeySet) throw EKeyError("Twofish: Key not set");
  // A mode outside the four has no step: refused here, before any data
  // operation runs one.
  if (!IsValid(FCipherMode)) throw EKeyError("Twofish: Cipher mode must be ECB, CBC, CFB or OFB");
  if (FCipherMode != TCipherMode::ECB && !FIVSet) throw EKeyError("Twofish: IV not set");
}

void TTwofish::Burn() {
  SecureZero(&FKeySet, sizeof FKeySet);
  SecureZero(&FIVSet, sizeof FIVSet);
  SecureZero(FChain.data(), FChain.size());
  SecureZero(FHold.data(), FHold.size());
  SecureZero(&FKey, sizeof FKey);
  SecureZero(FBlock.data(), FBlock.size());
}

void TTwofish::Twofish_Core_Key_setup(std::span<const std::uint8_t> KeyMaterial, std::int32_t KeyLen) {
  RequireKeySize(FKeySize);
  Core::KeySetup(*Core::Selected().Keys, KeyMaterial, KeyLen, KeyBitsOf(FKeySize), FKey);
}

void TTwofish::Twofish_Core_Block_Encrypt(const TQuadWord& InBlock, TQuadWord& OutBlock) const {
  Core::EncryptOne(Core::Selected(), Core::KeyView::Of(FKey), InBlock, OutBlock);
}

void TTwofish::Twofish_Core_Block_Decrypt(const TQuadWord& InBlock, TQuadWord& OutBlock) const {
  Core::DecryptOne(Core::Selected(), Core::KeyView::Of(FKey), InBlock, OutBlock);
}

}  // namespace Twofish
