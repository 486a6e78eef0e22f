/// @file
/// TTwofish: the Twofish cipher as a component, and the one include an
/// application needs. Everything under include/twofish/ is the library's
/// public face, and only it is installed; docs/Guide.md tells how the parts
/// fit together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include <twofish/Cmac.h>
#include <twofish/Component.h>
#include <twofish/Ctr.h>
#include <twofish/Errors.h>
#include <twofish/Exception.h>
#include <twofish/Export.h>
#include <twofish/Gcm.h>
#include <twofish/HashKey.h>
#include <twofish/KernelPolicy.h>
#include <twofish/KeyState.h>
#include <twofish/Messages.h>
#include <twofish/ModeKernels.h>
#include <twofish/ModeKey.h>
#include <twofish/Ocb.h>
#include <twofish/PadCheck.h>
#include <twofish/QuadWord.h>
#include <twofish/Rotate.h>
#include <twofish/SecureZero.h>
#include <twofish/StdStream.h>
#include <twofish/Stream.h>
#include <twofish/Types.h>
#include <twofish/Wiped.h>
#include <twofish/Xts.h>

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

/// The Twofish block cipher as a component: 16-byte blocks, keys of 128, 192
/// or 256 bits, the modes ECB, CBC, CFB (full-block feedback) and OFB.
///
/// Set the three properties (CipherMode, KeySize, StringMode), load a key
/// (InitialiseString or InitialiseByte) and, for CBC, CFB and OFB, an IV
/// (LoadIVString or LoadIVByte); then encrypt or decrypt single blocks, the
/// bulk buffer, streams, files or strings. Every message operation pads the
/// plaintext with 1 to 16 bytes, each holding the pad count, so streams, files
/// and strings give the same ciphertext for the same plaintext.
///
/// The chain runs on across calls: each operation starts where the last one
/// left the feedback block, so two messages under one IV need the IV loaded
/// again before the second. One instance serves one thread at a time; it
/// starts no threads and takes no locks. Failures raise EKeyError, EFileError,
/// EInputError or EInOutError with a message of <twofish/Messages.h>.
class TWOFISH_API TTwofish : public TComponent {
 public:
  using TComponent::TComponent;
  /// Wipes the key state and the bulk buffer, so no key outlives the object.
  ~TTwofish() override;

  /// @name Properties
  /// Writing one stores the value and does nothing else: the key size is
  /// taken when a key is loaded, the modes when an operation runs.
  /// @{

  /// The chaining mode; ECB for a new component.
  TCipherMode CipherMode() const;
  /// Sets the chaining mode used by the operations that follow.
  void SetCipherMode(TCipherMode Value);
  /// The key size; Small128 (128 bits) for a new component.
  TKeySize KeySize() const;
  /// Sets the key size that the next InitialiseString or InitialiseByte uses.
  void SetKeySize(TKeySize Value);
  /// Whether the string operations exchange ciphertext as printable text
  /// (smEncode, the default) or as raw bytes (smNormal).
  TStringMode StringMode() const;
  /// Sets the string mode of EncryptString and DecryptString.
  void SetStringMode(TStringMode Value);
  /// @}

  /// The component's version, "1.00".
  std::string GetVersion() const;

  /// @name Keys and IV
  /// @{

  /// Loads Key, 1 to 156 bytes, at the key size set: a key longer than the
  /// size (16, 24 or 32 bytes) is cut to it, a shorter one zero-padded.
  /// Clears the feedback blocks FHold and FBlock, not the IV. Raises
  /// EKeyError (ZeroLengthKey, KeyTooLong, BadKeySize).
  void InitialiseString(const std::string& Key);
  /// Loads the first Len bytes of Key as InitialiseString does; Len counts
  /// bytes and must be 1 or more and within Key. Raises EKeyError
  /// (ZeroLengthKey, KeyBeyondArray, BadKeySize).
  void InitialiseByte(std::span<const std::uint8_t> Key, std::int32_t Len);
  /// Loads IV as the chain's starting block: 16 bytes are taken as they are,
  /// a shorter IV is zero-padded, a longer one folded onto 16 bytes by XOR.
  void LoadIVString(const std::string& IV);
  /// Loads the first Len bytes of IV as LoadIVString does; Len counts bytes
  /// (0 or less loads the all-zero IV). Raises EKeyError (IVBeyondArray) when
  /// Len exceeds the span.
  void LoadIVByte(std::span<const std::uint8_t> IV, std::int32_t Len);
  /// Raises EKeyError unless an operation can run: KeyNotSet without a key,
  /// BadCipherMode for a mode outside the four, IVNotSet in CBC, CFB or OFB
  /// without an IV. Every data operation calls it first.
  void CheckKeys() const;
  /// Wipes the key, the IV and the feedback blocks; the properties and the
  /// bulk buffer stay. A key and, where needed, an IV must be loaded again.
  void Burn();
  /// @}

  /// @name Single blocks and the CBC-MAC
  /// One block in the current mode, the chain running on as in a message.
  /// No pad is added or taken off.
  /// @{

  /// Encrypts InBlock into OutBlock (which may be InBlock). Raises as CheckKeys.
  void EncryptBlock(const TBlock& InBlock, TBlock& OutBlock);
  /// Decrypts InBlock into OutBlock (which may be InBlock). Raises as CheckKeys.
  void DecryptBlock(const TBlock& InBlock, TBlock& OutBlock);
  /// The CBC-MAC so far: the chain block, which is the last ciphertext block
  /// of what was encrypted in CBC since the IV was loaded, or the IV itself
  /// before any data. Raises EKeyError (MacNeedsCBC) outside CBC, then as
  /// CheckKeys; MacBlock is zero on an error.
  void CBCMACBlock(TBlock& MacBlock);
  /// The same block as 32 upper-case hexadecimal digits.
  void CBCMACString(std::string& MacText);
  /// @}

  /// @name The bulk buffer, streams and files
  /// @{

  /// Encrypts the first Count bytes of Buffer() in place; Count is a
  /// multiple of 16 from 16 to 4112, else EInputError (BadBufferCount). No
  /// pad is added. Raises as CheckKeys.
  void EncryptBuffer(std::int32_t Count);
  /// Decrypts the first Count bytes of Buffer() in place, as EncryptBuffer.
  void DecryptBuffer(std::int32_t Count);
  /// The component's bulk buffer, all BufferSize bytes. After a stream or
  /// file operation it holds the last piece processed.
  std::span<std::uint8_t> Buffer();
  /// Encrypts Source from its position to its end into Dest at Dest's
  /// position, padded, in pieces of PieceSize bytes, so memory use does not
  /// grow with the data. Source and Dest must differ (EFileError SameStream);
  /// a stream that moves fewer bytes than asked raises EFileError (ShortRead,
  /// ShortWrite). Neither stream is rewound or closed.
  void EncryptStream(TStream& Source, TStream& Dest);
  /// Decrypts Source from its position to its end into Dest and drops as
  /// many bytes at the end as the last byte says. The length must be a
  /// positive multiple of 16 (EInputError BadLength) and the count within
  /// the final piece (EInputError PadBeyondPiece); no other check is made:
  /// call PadIsValid afterwards to notice a wrong key. Raises as EncryptStream.
  void DecryptStream(TStream& Source, TStream& Dest);
  /// Encrypts the file InFile into a new file OutFile, as EncryptStream.
  /// Raises EFileError (InputNotFound, CouldNotOpen, SameFile, WriteFailed)
  /// and EInOutError for what the system reports.
  void EncryptFile(const std::string& InFile, const std::string& OutFile);
  /// Decrypts the file InFile into a new file OutFile, as DecryptStream; a
  /// malformed length is refused before OutFile is created.
  void DecryptFile(const std::string& InFile, const std::string& OutFile);
  /// @}

  /// @name Strings and their text form
  /// @{

  /// Encrypts InString, padded, into OutString (which may be InString): as
  /// printable text in smEncode, as raw bytes in smNormal. Raises as
  /// CheckKeys, and EKeyError (BadStringMode).
  void EncryptString(const std::string& InString, std::string& OutString);
  /// Decrypts InString (text in smEncode, bytes in smNormal) into OutString.
  /// The last byte says how many bytes to drop: 1 to 16 drop that many, any
  /// other value one, without an error. Raises EInputError (StringTooShort,
  /// StringNotWholeBlocks) for a length off the block grid.
  void DecryptString(const std::string& InString, std::string& OutString);
  /// Data as the printable text form: each 3 bytes as 4 characters of
  /// "+-0-9A-Za-z", a tail of 1 or 2 bytes as 2 or 3; no fill character.
  static std::string EncodeString(std::string Data);
  /// The text form back to bytes. A character outside the alphabet counts as
  /// zero bits, and bits that make no whole byte at the end are dropped.
  static std::string DecodeString(std::string Text);
  /// @}

  /// @name Low level
  /// The steps the operations above are made of, for applications that
  /// build their own: they work on the component's feedback block and key
  /// state, check nothing (not even CheckKeys) and add no pad.
  /// @{

  /// One encryption step of the current mode on the feedback block FBlock.
  void EncryptBlockMode();
  /// One decryption step of the current mode on the feedback block FBlock.
  void DecryptBlockMode();
  /// The bare cipher on FBlock under the loaded key, encrypting.
  void EncBlock();
  /// The bare cipher on FBlock under the loaded key, decrypting.
  void DecBlock();
  /// The key schedule over KeyLen bytes of KeyMaterial (at most 32 are read,
  /// and only as many as the key size uses count) at the key size set, into
  /// the key state; sets no flag and clears no feedback block. Raises
  /// EKeyError (BadKeySize).
  void Twofish_Core_Key_setup(std::span<const std::uint8_t> KeyMaterial, std::int32_t KeyLen);
  /// The bare cipher on one block of four little-endian words, encrypting.
  void Twofish_Core_Block_Encrypt(const TQuadWord& InBlock, TQuadWord& OutBlock) const;
  /// The bare cipher on one block of four little-endian words, decrypting.
  void Twofish_Core_Block_Decrypt(const TQuadWord& InBlock, TQuadWord& OutBlock) const;
  /// @}

  /// The bytes the stream and file operations carry at a time.
  static constexpr std::int32_t PieceSize = 4096;
  /// The bulk buffer's size: a piece, the most pad, and one spare byte.
  static constexpr std::int32_t BufferSize = 4113;

 private:
  friend struct TTwofishInspector;  // white-box tests

  friend bool PadIsValid(TTwofish& Component);

  // Runs the current mode over Count bytes (a multiple of 16) in place on
  // the kernels With, with exactly the effect on FBlock, FHold and FChain of
  // one step per block.
  void RunBlocks(const Core::Selection& With, std::uint8_t* Data, std::size_t Count, bool Encrypt);
  void ApplyKeystream();

  // EncryptBuffer or DecryptBuffer on the kernels With: a stream or a file
  // runs every piece on the kernels it started with.
  void RunBuffer(const Core::Selection& With, std::int32_t Count, bool Encrypt);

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

/// Puts TTwofish on the "Crypto" palette page of the design-time frame.
TWOFISH_API void Register();

}  // namespace Twofish
