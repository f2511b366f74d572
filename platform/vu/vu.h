// VU0 and VU1: data memory, micro memory and the microprogram kernels.
#pragma once

#include <cstdint>

namespace vu {

class Vu {
 public:
  void reset();
  explicit Vu(int unit);
  int unit() const { return unit_; }

 private:
  int unit_;
};

}  // namespace vu
