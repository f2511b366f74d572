#include "platform/ipu/ipu.h"

#include "platform/ee/memory.h"

namespace ipu {

Ipu::Ipu() { reset(); }
void Ipu::reset() {}
uint64_t Ipu::io_read64(uint32_t) { return 0; }
void Ipu::io_write64(uint32_t, uint64_t) {}
void Ipu::fifo_write(uint32_t, const void*) { ee::fatal("IPU FIFO: not built yet"); }
void Ipu::fifo_read(uint32_t, void*) { ee::fatal("IPU FIFO: not built yet"); }

}  // namespace ipu
