// The cipher's fixed structure, which every table of the library is derived
// from: which q each byte path of h applies at each stage, the MDS matrix by
// columns, and rho. The q-permutations themselves are in Tables.h (as 256
// bytes) and kernels/NibbleTables.h (as their 4-bit boxes).
//
// Internal linkage: files built with instruction-set flags include this, and
// must not share a definition with any other file.
#pragma once

#include <cstdint>

namespace Twofish::Core {
namespace {

// The word whose four bytes are 1: i rho is i in every byte.
constexpr std::uint32_t Rho = 0x01010101;

// Which q each byte path j of h applies at stages A, B, C and D (1 = q1);
// a key of k word pairs starts at stage 4 - k. FinalQ[j] is the last stage,
// E, which feeds the MDS column.
constexpr std::uint8_t PathQ[4][4] = {{1, 1, 0, 0}, {0, 1, 1, 0}, {0, 0, 0, 1}, {1, 0, 1, 1}};
constexpr std::uint8_t FinalQ[4] = {1, 0, 1, 0};

// The three entries of the MDS matrix: 1, 5B and EF.
enum MdsFactor : std::uint8_t { Mds01, Mds5B, MdsEF };

// Byte i of the word that byte path j contributes to h is the path's last
// byte times MdsColumn[j][i].
constexpr MdsFactor MdsColumn[4][4] = {{Mds01, Mds5B, MdsEF, MdsEF},
                                       {MdsEF, MdsEF, Mds5B, Mds01},
                                       {Mds5B, MdsEF, Mds01, MdsEF},
                                       {Mds5B, Mds01, MdsEF, Mds5B}};

}  // namespace
}  // namespace Twofish::Core
