// Outside data placed in console memory as the game meets it: a block of
// the game's buffer (memorySysFormat before each input frees them), on a quadword, with poisoned
// bytes on either side and past the data's last byte, so that a reader
// reaching outside its bytes is caught.
#pragma once

#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <cstring>

#include "platform/ee/memory.h"
#include "system/memory.h"

namespace fuzz {

class Placed {
 public:
  static constexpr u32 kGuard = 64 * 1024;
  Placed(const void* data, size_t size) : size_(static_cast<u32>(size)) {
    const u32 room = (size_ + 15) & ~15u;
    lo_ = getBuff(1, static_cast<int>(kGuard), nullptr, nullptr);
    at_ = getBuff(1, static_cast<int>(room ? room : 16), nullptr, nullptr);
    hi_ = getBuff(1, static_cast<int>(kGuard), nullptr, nullptr);
    if (size_) std::memcpy(ee_ptr<void>(at_), data, size_);
    ASAN_POISON_MEMORY_REGION(ee_ptr<void>(lo_), kGuard);
    ASAN_POISON_MEMORY_REGION(ee_ptr<u8>(at_) + size_, hi_ + kGuard - (at_ + size_));
  }
  ~Placed() { ASAN_UNPOISON_MEMORY_REGION(ee_ptr<void>(lo_), hi_ + kGuard - lo_); }
  Placed(const Placed&) = delete;
  Placed& operator=(const Placed&) = delete;

  u32* words() const { return ee_ptr<u32>(at_); }
  u32 addr() const { return at_; }
  u32 size() const { return size_; }
  // Whether [a, a + n) lies inside the data.
  bool holds(u64 a, u64 n) const { return a >= at_ && a + n <= u64{at_} + size_; }

 private:
  u32 size_;
  u32 lo_ = 0, at_ = 0, hi_ = 0;
};

}  // namespace fuzz
