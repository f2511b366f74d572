#include "effects/framework/cvlines.h"

#include "effects/framework/cvstrip.h"
#include "effects/framework/cvvu0.h"

bool CLines::MakePacket(CFMatrix* m, CFVector* p0, CIVector* c0, CFVector* p1, CIVector* c1) {
  REGS* v = m_regs;
  cvRotTransPers(v[0].xyz, *m, *p0);
  cvRotTransPers(v[1].xyz, *m, *p1);
  const u32 f0 = CPacketStrip::ClipFlags(v[0].xyz), f1 = CPacketStrip::ClipFlags(v[1].xyz);
  if ((f0 & f1 & CPacketStrip::CLIP_FLG_Z) == 0) return false;
  if (((f0 | f1) & CPacketStrip::CLIP_FLG_XY) == 0) return false;
  v[0].rgba = *c0;
  v[1].rgba = *c1;
  v[0].xyz.w = 0;
  v[1].xyz.w = 0;
  m_regs = v + 2;
  return true;
}

void CLines::Close(CGifPacket* pp) {
  const u32 bytes = m_regs.raw() - ee_addr(pp->Buffer());
  if (bytes == 0) return;
  pp->Advance(static_cast<int>(bytes / 16));
  pp->Terminate(GIF_REGS, GIF_NREG, PRIM);
}
