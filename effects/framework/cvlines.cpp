/*
 * Brings vertices written outside the packet's bookkeeping under a GIF tag.
 */
#include "effects/framework/cvlines.h"

void CLines::Close(CGifPacket* pp) {
  const u32 bytes = m_regs.raw() - ee_addr(pp->Buffer());
  if (bytes == 0) return;
  pp->Advance(static_cast<int>(bytes / 16));
  pp->Terminate(GIF_REGS, GIF_NREG, PRIM);
}
