/// @file
/// The pad check for applications: whether a decryption just made ended in
/// the pad the component writes, which a wrong key, IV or mode gives only
/// about once in 256 tries. The component's own decryptions drop as many bytes
/// as the last one says and raise no error for a pad of the wrong form.
#pragma once

#include <twofish/Export.h>

namespace Twofish {

class TTwofish;

/// Whether the last block that Component decrypted ends in a valid pad: its
/// last byte p is 1 to 16 and the last p bytes all hold p.
///
/// Valid right after DecryptStream or DecryptFile (and DecryptString), whose
/// last block holds the pad; after any other operation it tells nothing. A
/// pad that passes is no integrity check: data changed before the last block
/// is not seen. Reads only the component's last output block; never throws.
TWOFISH_API bool PadIsValid(TTwofish& Component);

}  // namespace Twofish
