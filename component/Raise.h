// Throwing one of the component's exceptions with one of its fixed messages.
#pragma once

#include <string>
#include <string_view>

namespace Twofish {

template <class E>
[[noreturn]] void Raise(std::string_view Message) {
  throw E(std::string(Message));
}

}  // namespace Twofish
