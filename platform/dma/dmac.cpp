#include "platform/dma/dmac.h"

#include "platform/ee/memory.h"

namespace dma {

Dmac::Dmac() { reset(); }
void Dmac::reset() {}
uint32_t Dmac::io_read32(uint32_t) { return 0; }
void Dmac::io_write32(uint32_t, uint32_t) {}

}  // namespace dma
