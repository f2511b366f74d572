#include "platform/vif/vif.h"

#include "platform/ee/memory.h"

namespace vif {

Vif::Vif(int unit) : unit_(unit) { reset(); }
void Vif::reset() {}
uint32_t Vif::io_read32(uint32_t) { return 0; }
void Vif::io_write32(uint32_t, uint32_t) {}
void Vif::fifo_write(const void*) { ee::fatal("VIF%d FIFO: not built yet", unit_); }

}  // namespace vif
