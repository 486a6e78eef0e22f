// The fixed tables of the cipher: the q-permutations and the four MDS lookup
// tables that fold the last q-permutation of each byte path into the MDS column.
#pragma once

#include <cstdint>

namespace Twofish::Core {

extern const std::uint8_t Q0[256];
extern const std::uint8_t Q1[256];

// Which q each byte path j of h applies at stages A, B, C and D (1 = q1),
// and at the last stage, E, whose permutation MDSTable[j] holds inside.
inline constexpr std::uint8_t PathQ[4][4] = {{1, 1, 0, 0}, {0, 1, 1, 0}, {0, 0, 0, 1}, {1, 0, 1, 1}};
inline constexpr std::uint8_t FinalQ[4] = {1, 0, 1, 0};

// Zero until the module starts; built once, read-only afterwards.
extern std::uint32_t MDSTable[4][256];

// Module start-up and shut-down under the use count: a start-up builds the
// tables only when the count was zero before it; shut-down releases nothing.
void ModuleStartUp();
void ModuleShutDown();

// Makes sure the tables exist before a key schedule runs, whatever the order
// in which static initialisers ran. Cheap once the tables are built.
void RequireTables();

// How many times the tables have been built in this process (for tests).
std::uint32_t TableBuildCount();

}  // namespace Twofish::Core
