// Data put where the game finds it: bytes copied into main memory (at an
// address, into a block of the main buffer, or one after another).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/ee/memory.h"
#include "system/memory.h"

namespace testutil {

// Copies bytes into main memory at `at`; their address as a T*.
template <class T = u32>
T* place(const std::vector<uint8_t>& bytes, u32 at = MAIN_BUFF_START) {
  std::memcpy(ee_ptr<void>(at), bytes.data(), bytes.size());
  return ee_ptr<T>(at);
}

// Copies bytes into a block of the main buffer taken for them.
template <class T = u32>
T* place_in_buffer(const std::vector<uint8_t>& bytes) {
  return place<T>(bytes, getBuff(1, static_cast<int>(bytes.size()), nullptr, nullptr));
}

// Places blocks one after another from an address, each on a quadword
// boundary.
class Placer {
 public:
  explicit Placer(u32 at) : next_(at) {}
  template <class T = int>
  T* place(const std::vector<uint8_t>& bytes) {
    T* p = testutil::place<T>(bytes, next_);
    next_ += static_cast<u32>((bytes.size() + 15) & ~size_t{15});
    return p;
  }
  u32 next() const { return next_; }

 private:
  u32 next_;
};

}  // namespace testutil
