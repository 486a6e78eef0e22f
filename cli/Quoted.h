// Names as messages show them: quoted, with control characters escaped, so
// that a name holding a line break or a terminal escape neither splits the
// one-line message nor reaches the terminal.
#pragma once

#include <string>
#include <string_view>

namespace Twofish::Cli {

// Text with every control character written as an escape: \n, \r, \t, or
// \xHH (\x1b for ESC). Other bytes stay, so text made printable once is
// left as it is by a second pass.
std::string Printable(std::string_view Text);

// 'Name', printable.
std::string Quoted(std::string_view Name);

}  // namespace Twofish::Cli
