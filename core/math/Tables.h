// The fixed tables of the cipher: the q-permutations and the four MDS lookup
// tables that fold the last q-permutation of each byte path into the MDS column.
#pragma once

#include <cstdint>

#include "core/math/Constants.h"

namespace Twofish::Core {

extern const std::uint8_t Q0[256];
extern const std::uint8_t Q1[256];

// Zero until the module starts; built once, read-only afterwards. Table j
// is byte path j's last q, FinalQ[j], times MDS column j.
extern std::uint32_t MDSTable[4][256];

namespace {

// q0 or q1 as a table, for n = 0 or 1; and the q of byte path j at stage
// A, B, C or D (0 to 3).
constexpr const std::uint8_t* QTable(int n) { return n ? Q1 : Q0; }
constexpr const std::uint8_t* StageQ(int j, int stage) { return QTable(PathQ[j][stage]); }

// Byte j (0 = least significant) of a word.
constexpr std::uint8_t Byte(std::uint32_t x, int j) { return static_cast<std::uint8_t>(x >> (8 * j)); }

}  // namespace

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
