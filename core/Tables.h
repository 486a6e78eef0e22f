// The fixed tables of the cipher: the q-permutations and the four MDS lookup
// tables that fold the last q-permutation of each byte path into the MDS column.
#pragma once

#include <cstdint>

namespace Twofish::Core {

extern const std::uint8_t Q0[256];
extern const std::uint8_t Q1[256];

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
