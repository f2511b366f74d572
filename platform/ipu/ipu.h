// The image processing unit.
#pragma once

#include <cstdint>

namespace ipu {

class Ipu {
 public:
  Ipu();
  void reset();
  uint64_t io_read64(uint32_t addr);
  void io_write64(uint32_t addr, uint64_t value);
  void fifo_write(uint32_t addr, const void* qword16);
  void fifo_read(uint32_t addr, void* qword16);
};

}  // namespace ipu
