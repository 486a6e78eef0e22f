// The last block a decryption leaves in FBlock is the one holding the pad,
// in every mode, whatever the size of the final piece.
#include <twofish/PadCheck.h>
#include <twofish/Twofish.h>

#include "component/Padding.h"

namespace Twofish {

bool PadIsValid(TTwofish& Component) { return Padding::EndsInPad(Component.FBlock); }

}  // namespace Twofish
