// The component's printable text form, as the command checks it: the
// component's DecodeString reads any character outside the alphabet as zero
// bits, the command refuses such text instead.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Twofish::Cli {

// Drops one line break (LF or CR LF) at the end.
void StripLineEnd(std::string& Text);

// Raises EFailure naming the first character outside the alphabet and its
// position (from 1). The caller has already dropped one final line break.
void RequireTextForm(std::string_view Text);

// Whether Data reads as the text form, with or without one final line break:
// for a hint when binary ciphertext was expected.
bool LooksLikeTextForm(std::span<const std::uint8_t> Data);

}  // namespace Twofish::Cli
