// The GIF: paths 1, 2 and 3 into the GS.
#pragma once

#include <cstdint>

namespace gif {

class Gif {
 public:
  Gif();
  void reset();
  uint32_t io_read32(uint32_t addr);
  void io_write32(uint32_t addr, uint32_t value);
  void fifo_write(const void* qword16);
};

}  // namespace gif
