// Products in the field of the MDS matrix, GF(2^8) modulo
// x^8+x^6+x^5+x^3+1 (0x169), by the matrix's factors, done by multiplying
// with x^-1 and x^-2. Internal linkage, for the files built with
// instruction-set flags as for the others.
#pragma once

#include <cstdint>

#include "core/math/Constants.h"

namespace Twofish::Core::Field {
namespace {

constexpr std::uint8_t TimesInvX(std::uint8_t y) {
  return static_cast<std::uint8_t>((y >> 1) ^ ((y & 1) ? 0xB4 : 0));
}

constexpr std::uint8_t TimesInvX2(std::uint8_t y) {
  return static_cast<std::uint8_t>((y >> 2) ^ ((y & 2) ? 0xB4 : 0) ^ ((y & 1) ? 0x5A : 0));
}

constexpr std::uint8_t Times5B(std::uint8_t y) { return static_cast<std::uint8_t>(y ^ TimesInvX2(y)); }

constexpr std::uint8_t TimesEF(std::uint8_t y) {
  return static_cast<std::uint8_t>(y ^ TimesInvX(y) ^ TimesInvX2(y));
}

constexpr std::uint8_t Times(MdsFactor f, std::uint8_t y) {
  return f == Mds01 ? y : f == Mds5B ? Times5B(y) : TimesEF(y);
}

}  // namespace
}  // namespace Twofish::Core::Field
