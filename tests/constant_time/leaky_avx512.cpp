// The faults the machine-code check is there to catch, one per function:
// a gather, a byte taken out of a vector to index a table, and a table
// indexed by a byte loaded from the data.
#include <immintrin.h>

#include <cstdint>

namespace Twofish::Core::Kernels {

__m512i LeakByGather(const std::uint32_t* Table, __m512i Data) { return _mm512_i32gather_epi32(Data, Table, 4); }

std::uint32_t LeakByExtract(const std::uint32_t* Table, __m128i Data) {
  return Table[static_cast<std::uint8_t>(_mm_extract_epi8(Data, 3))];
}

std::uint32_t LeakByByte(const std::uint32_t* Table, const std::uint8_t* Data) { return Table[Data[5]]; }

}  // namespace Twofish::Core::Kernels
