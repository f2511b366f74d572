#include "platform/gs/gs.h"

#include "platform/ee/memory.h"

namespace gs {

Gs::Gs() { reset(); }
void Gs::reset() {}

// Pending: local memory, the register file, transfers and the rasterizer.
void Gs::write_reg(uint32_t reg, uint64_t value) {
  if (trace) trace(reg, value);
}
void Gs::write_hwreg(const void*, size_t) {}
void Gs::read_hwreg(void* out, size_t bytes) { std::memset(out, 0, bytes); }
uint64_t Gs::priv_read64(uint32_t) { return 0; }
void Gs::priv_write64(uint32_t, uint64_t) {}
void Gs::vblank(bool) {}

}  // namespace gs
