// VIF0 and VIF1: the vector units' interfaces.
#pragma once

#include <cstdint>

namespace vif {

class Vif {
 public:
  void reset();
  explicit Vif(int unit);
  int unit() const { return unit_; }
  uint32_t io_read32(uint32_t addr);
  void io_write32(uint32_t addr, uint32_t value);
  void fifo_write(const void* qword16);

 private:
  int unit_;
};

}  // namespace vif
