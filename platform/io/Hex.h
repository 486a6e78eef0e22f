// Hexadecimal digits of a number, as the MAC text and diagnostics show them.
#pragma once

#include <cstdint>
#include <string>

namespace Twofish::Platform {

// Upper-case hexadecimal of Value, left-padded with zeros to at least Digits
// digits; a byte with Digits = 2 gives exactly two. A negative signed value
// converts to its 64-bit two's complement first.
std::string IntToHex(std::uint64_t Value, std::int32_t Digits);

}  // namespace Twofish::Platform
