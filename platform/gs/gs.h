// The graphics synthesizer.
#pragma once

#include <cstdint>

namespace gs {

class Gs {
 public:
  Gs();
  void reset();
  uint64_t priv_read64(uint32_t addr);
  void priv_write64(uint32_t addr, uint64_t value);
  // A vertical blank has begun; odd is the field now shown.
  void vblank(bool odd);
};

}  // namespace gs
