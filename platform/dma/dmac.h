// The DMA controller.
#pragma once

#include <cstdint>

namespace dma {

class Dmac {
 public:
  Dmac();
  void reset();
  uint32_t io_read32(uint32_t addr);
  void io_write32(uint32_t addr, uint32_t value);
};

}  // namespace dma
