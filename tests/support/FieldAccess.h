// White-box access to a component's fields for the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <twofish/Twofish.h>
#include "core/dispatch/Selection.h"

namespace Twofish {

// Holds a reference, not a copy: the component must outlive the inspector, and a write through an
// accessor that returns a reference or span changes the component itself.
struct TTwofishInspector {
  explicit TTwofishInspector(TTwofish& t) : T(t) {}
  TTwofish& T;

  bool& KeySet() { return T.FKeySet; }
  bool& IVSet() { return T.FIVSet; }
  TBlock& Chain() { return T.FChain; }
  TBlock& Hold() { return T.FHold; }
  TBlock& Block() { return T.FBlock; }
  std::int32_t& KeyBits() { return T.FKey.Bits; }
  std::span<std::uint32_t, 40> SubKeys() { return T.FKey.SubKeys; }
  std::span<std::uint32_t, 4> SBoxKeys() { return T.FKey.SBoxKeys; }
  std::span<std::uint32_t, 1024> SBox() { return T.FKey.SBox; }
  std::uint8_t* BufferPtr() { return T.FBufferPtr; }
  // Asks Core::Selected() anew on each call, so no kernel choice is kept here between runs.
  void RunBlocks(std::uint8_t* Data, std::size_t Count, bool Encrypt) {
    T.RunBlocks(Core::Selected(), Data, Count, Encrypt);
  }
};

}  // namespace Twofish
