/// @file
/// The component's fixed messages: what its exceptions carry, word for word.
/// They are part of the interface, so an application can tell one failure
/// from another by comparing Message() with these instead of searching its
/// text. Every one begins with Prefix.
#pragma once

#include <string_view>

namespace Twofish::Messages {

/// The start of every message the component raises.
inline constexpr std::string_view Prefix = "Twofish: ";

/// @name Keys, IV, mode and properties (EKeyError)
/// @{

/// A data operation before any key was loaded.
inline constexpr std::string_view KeyNotSet = "Twofish: Key not set";
/// A data operation in CBC, CFB or OFB before any IV was loaded.
inline constexpr std::string_view IVNotSet = "Twofish: IV not set";
/// InitialiseString with an empty key, or InitialiseByte with a count of 0 or less.
inline constexpr std::string_view ZeroLengthKey = "Twofish: Zero length key is not valid";
/// InitialiseString with a key longer than 156 bytes.
inline constexpr std::string_view KeyTooLong = "Twofish: Key must be between 1 and 156 bytes";
/// InitialiseByte with a count beyond the span given.
inline constexpr std::string_view KeyBeyondArray = "Twofish: Key length is larger than the key array";
/// LoadIVByte with a count beyond the span given.
inline constexpr std::string_view IVBeyondArray = "Twofish: IV length is larger than the IV array";
/// A key size property outside the three sizes.
inline constexpr std::string_view BadKeySize = "Twofish: Key size must be Small128, Med192 or Large256";
/// A cipher mode property outside the four modes.
inline constexpr std::string_view BadCipherMode = "Twofish: Cipher mode must be ECB, CBC, CFB or OFB";
/// A string mode property outside the two string modes.
inline constexpr std::string_view BadStringMode = "Twofish: String mode must be smEncode or smNormal";
/// CBCMACBlock or CBCMACString in a mode other than CBC.
inline constexpr std::string_view MacNeedsCBC = "Twofish: Mode must be CBC for CBCMAC";
/// @}

/// @name Malformed input to decryption and bad counts (EInputError)
/// @{

/// EncryptBuffer or DecryptBuffer with a count that is not 16, 32, ... 4112.
inline constexpr std::string_view BadBufferCount = "Twofish: Buffer count must be a multiple of 16 from 16 to 4112";
/// Stream or file ciphertext that is empty or off the 16-byte grid.
inline constexpr std::string_view BadLength = "Twofish: Input not valid - length is not a positive multiple of 16";
/// Stream or file decryption whose last byte counts more pad than the final piece holds.
inline constexpr std::string_view PadBeyondPiece = "Twofish: Input not valid - pad count exceeds the final piece";
/// String ciphertext of fewer than 16 bytes.
inline constexpr std::string_view StringTooShort = "Twofish: Input not valid - too short";
/// String ciphertext off the 16-byte grid.
inline constexpr std::string_view StringNotWholeBlocks = "Twofish: Input not valid - not a whole number of blocks";
/// @}

/// @name Streams and files (EFileError)
/// @{

/// EncryptStream or DecryptStream given one stream as both source and destination.
inline constexpr std::string_view SameStream = "Twofish: Source and destination must be different streams";
/// A source stream whose Size() or Position() is negative.
inline constexpr std::string_view NegativeExtent = "Twofish: Input stream reports a negative size or position";
/// A source stream that gave fewer bytes than its size promised.
inline constexpr std::string_view ShortRead = "Twofish: Error reading input stream";
/// A destination stream that took fewer bytes than it was given.
inline constexpr std::string_view ShortWrite = "Twofish: Error writing output stream";
/// EncryptFile or DecryptFile whose input cannot be opened.
inline constexpr std::string_view InputNotFound = "Twofish: Input file not found";
/// EncryptFile or DecryptFile whose output cannot be created.
inline constexpr std::string_view CouldNotOpen = "Twofish: Could not open output file";
/// EncryptFile or DecryptFile whose output names the input.
inline constexpr std::string_view SameFile = "Twofish: Input and output must be different files";
/// EncryptFile or DecryptFile whose output took fewer bytes than written.
inline constexpr std::string_view WriteFailed = "Twofish: Error writing output file";
/// @}

/// @name Standard streams under TStdStream (EInOutError)
/// @{

/// Read on a TStdStream over an output-only stream.
inline constexpr std::string_view StreamNotReadable = "Twofish: The stream cannot be read";
/// Write on a TStdStream over an input-only stream.
inline constexpr std::string_view StreamNotWritable = "Twofish: The stream cannot be written";
/// Size, Position or SetPosition on a TStdStream over a stream that cannot seek.
inline constexpr std::string_view StreamNotSeekable = "Twofish: The stream cannot seek";
/// A read that the stream itself reported as failed (not the end).
inline constexpr std::string_view StreamReadFailed = "Twofish: The stream failed while it was read";
/// @}

/// Message without Prefix, for a front that puts its own name first.
constexpr std::string_view WithoutPrefix(std::string_view Message) noexcept {
  return Message.substr(0, Prefix.size()) == Prefix ? Message.substr(Prefix.size()) : Message;
}

}  // namespace Twofish::Messages
