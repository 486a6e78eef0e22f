// TTwofish: the Twofish cipher as a component, and the one include an
// application needs, <twofish/Twofish.h>: everything under include/twofish/
// is the library's public face, and only it is installed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "Cmac.h"
#include "Component.h"
#include "Ctr.h"
#include "Errors.h"
#include "Exception.h"
#include "Export.h"
#include "Gcm.h"
#include "HashKey.h"
#include "KernelPolicy.h"
#include "KeyState.h"
#include "ModeKernels.h"
#include "ModeKey.h"
#include "Ocb.h"
#include "QuadWord.h"
#include "Rotate.h"
#include "SecureZero.h"
#include "Stream.h"
#include "Types.h"
#include "Wiped.h"
#include "Xts.h"

namespace Twofish {

namespace Core {
struct Selection;  // the kernels one operation runs on
}  // namespace Core

using Platform::EInOutError;
using Platform::Exception;
using Platform::TComponent;
using Platform::TFileMode;
using Platform::TFileStream;
using Platform::TMemoryStream;
using Platform::TStream;

class TWOFISH_API TTwofish : public TComponent {
 public:
  using TComponent::TComponent;
  // Wipes the key state, so no key outlives the object.
  ~TTwofish() override;

  // Published properties; writing one stores the value and does nothing else.
  TCipherMode CipherMode() const;
  void SetCipherMode(TCipherMode Value);
  TKeySize KeySize() const;
  void SetKeySize(TKeySize Value);
  TStringMode StringMode() const;
  void SetStringMode(TStringMode Value);

  std::string GetVersion() const;

  // Keys and IV.
  void InitialiseString(const std::string& Key);
  void InitialiseByte(std::span<const std::uint8_t> Key, std::int32_t Len);
  void LoadIVString(const std::string& IV);
  void LoadIVByte(std::span<const std::uint8_t> IV, std::int32_t Len);
  void CheckKeys() const;
  void Burn();

  // Single blocks and the CBC-MAC.
  void EncryptBlock(const TBlock& InBlock, TBlock& OutBlock);
  void DecryptBlock(const TBlock& InBlock, TBlock& OutBlock);
  void CBCMACBlock(TBlock& MacBlock);
  void CBCMACString(std::string& MacText);

  // The bulk buffer, streams and files.
  void EncryptBuffer(std::int32_t Count);
  void DecryptBuffer(std::int32_t Count);
  std::span<std::uint8_t> Buffer();
  void EncryptStream(TStream& Source, TStream& Dest);
  void DecryptStream(TStream& Source, TStream& Dest);
  void EncryptFile(const std::string& InFile, const std::string& OutFile);
  void DecryptFile(const std::string& InFile, const std::string& OutFile);

  // Strings and their text form.
  void EncryptString(const std::string& InString, std::string& OutString);
  void DecryptString(const std::string& InString, std::string& OutString);
  static std::string EncodeString(std::string Data);
  static std::string DecodeString(std::string Text);

  // Mode steps on FBlock, and the core over the instance's key state.
  void EncryptBlockMode();
  void DecryptBlockMode();
  void EncBlock();
  void DecBlock();
  void Twofish_Core_Key_setup(std::span<const std::uint8_t> KeyMaterial, std::int32_t KeyLen);
  void Twofish_Core_Block_Encrypt(const TQuadWord& InBlock, TQuadWord& OutBlock) const;
  void Twofish_Core_Block_Decrypt(const TQuadWord& InBlock, TQuadWord& OutBlock) const;

  static constexpr std::int32_t PieceSize = 4096;
  static constexpr std::int32_t BufferSize = 4113;

 private:
  friend struct TTwofishInspector;  // white-box tests

  // --- modes (Modes.cpp) ---
  // Runs the current mode over Count bytes (a multiple of 16) in place on
  // the kernels With, with exactly the effect on FBlock, FHold and FChain of
  // one step per block.
  void RunBlocks(const Core::Selection& With, std::uint8_t* Data, std::size_t Count, bool Encrypt);
  void ApplyKeystream();

  // --- bulk (Bulk.cpp) ---
  // EncryptBuffer or DecryptBuffer on the kernels With: a stream or a file
  // runs every piece on the kernels it started with.
  void RunBuffer(const Core::Selection& With, std::int32_t Count, bool Encrypt);

  // --- strings (Strings.cpp) ---

  bool FKeySet{};
  bool FIVSet{};
  TBlock FChain{};
  TBlock FHold{};
  Core::Key FKey{};
  TBlock FBlock{};
  TCipherMode FCipherMode{};
  TKeySize FKeySize{};
  std::uint8_t FBuffer[BufferSize]{};
  std::uint8_t* FBufferPtr{};
  TStringMode FStringMode{};
};

// Puts TTwofish on the "Crypto" palette page.
TWOFISH_API void Register();

}  // namespace Twofish
