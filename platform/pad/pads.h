// The two pad ports.
#pragma once

#include <cstdint>

namespace pad {

class Pads {
 public:
  Pads();
  void reset();
  // A field has passed: input scripts and host devices are sampled.
  void vblank();
};

}  // namespace pad
