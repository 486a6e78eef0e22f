// The pad the component puts on every message: p bytes, each of value p, p
// from 1 to 16. The component on its way back only drops as many bytes as
// the last one says; the command checks the whole pad, since a wrong key, IV
// or mode gives a pad of this form only about once in 256 runs.
#pragma once

#include <cstdint>
#include <span>

namespace Twofish::Cli {

// What a bad pad means, for the one-line message.
inline constexpr const char* BadPadMessage =
    "the key, IV or mode is wrong, or the data is damaged: the decrypted pad is not valid "
    "(nothing more was written; --no-pad-check skips this check)";

// The size of the final piece of a ciphertext of Total bytes, as the
// component's stream operations cut it: 1 to 4096 bytes.
std::int32_t FinalPieceSize(std::int64_t Total);

// Whether the decrypted final piece at the start of Buffer, Count bytes,
// ends in a valid pad.
bool PadIntact(std::span<const std::uint8_t> Buffer, std::int32_t Count);

}  // namespace Twofish::Cli
