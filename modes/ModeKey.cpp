/*
 * Rejects keys not 16, 24 or 32 bytes long before building their schedule.
 */
#include <twofish/ModeKey.h>

#include "modes/Arguments.h"
#include "modes/CoreKernels.h"

namespace Twofish {

TModeKey::TModeKey(std::span<const std::uint8_t> Key) {
  Modes::RequireKeySize(Key.size(), {16, 24, 32});
  Modes::BuildKeySchedule(Key, *FKey);
}

}  // namespace Twofish
