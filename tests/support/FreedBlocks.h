// A search of every block the program frees for a 16-byte marker, to show
// that what held plaintext was wiped before it went back to the heap. A
// program that includes this links FreedBlocks.cpp, which replaces the
// global operator new and delete, and runs without valgrind, whose own
// allocator would take the place of half of the pair.
#pragma once

#include <atomic>

namespace Twofish::Test {

inline constexpr char FreedMarker[] = "plaintext marker";  // 16 bytes

// While Watching, each freed block that holds FreedMarker counts in Found.
extern std::atomic<bool> FreedWatching;
extern std::atomic<int> FreedFound;

}  // namespace Twofish::Test
