// One call at a time on an object that carries state (the component's chain
// and buffer, a counter's position, a MAC's running block). The GIL no
// longer serialises calls once they release it, and a stream's callback may
// call back into the same object: both are refused rather than left to race.
#pragma once

#include <atomic>
#include <stdexcept>

namespace TwofishPy {

class BusyFlag {
 public:
  bool Enter() noexcept { return !FBusy.exchange(true, std::memory_order_acquire); }
  void Leave() noexcept { FBusy.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> FBusy{false};
};

class Busy {
 public:
  explicit Busy(BusyFlag& Flag) : FFlag(Flag) {
    if (!FFlag.Enter())
      throw std::runtime_error("twofish: the object is already running a call (from another thread, or from a "
                               "file object's callback); one object runs one call at a time");
  }
  ~Busy() { FFlag.Leave(); }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  BusyFlag& FFlag;
};

}  // namespace TwofishPy
