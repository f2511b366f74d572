#include "platform/gs/gs.h"

#include "platform/ee/memory.h"

namespace gs {

Gs::Gs() { reset(); }
void Gs::reset() {}
uint64_t Gs::priv_read64(uint32_t) { return 0; }
void Gs::priv_write64(uint32_t, uint64_t) {}
void Gs::vblank(bool) {}

}  // namespace gs
