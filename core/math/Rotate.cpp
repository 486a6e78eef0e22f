// The exported byte-shift table and rotations.
#include <twofish/Rotate.h>

#include <bit>

namespace Twofish {

extern const std::uint32_t BLU[4] = {0, 8, 16, 24};

// Only the low five bits of the count matter, so -1 is 31 and 33 is 1.
std::uint32_t LRot32(std::uint32_t Value, std::int32_t Count) {
  return std::rotl(Value, static_cast<int>(static_cast<std::uint32_t>(Count) & 31u));
}

std::uint32_t RRot32(std::uint32_t Value, std::int32_t Count) {
  return std::rotr(Value, static_cast<int>(static_cast<std::uint32_t>(Count) & 31u));
}

}  // namespace Twofish
