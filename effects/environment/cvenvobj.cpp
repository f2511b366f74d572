/*
 * Builds the GS packets of the water particles and does the plane geometry behind them. The state
 * packet and the quads both address context 2, so the state has to precede the quads that rely on
 * it.
 */
#include "effects/environment/cvenvobj.h"

#include <cmath>

#include "effects/feedback/cvfbdraw.h"
#include "effects/framework/cvstrip.h"
#include "effects/framework/cvsupport.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "world/k_math.h"

namespace {

// Triangle strip, textured, blended, context 2.
constexpr u64 kQuadPrim = gspk::prim(gspk::PRIM_TRISTRIP, gspk::PRIM_TME | gspk::PRIM_ABE | gspk::PRIM_CTXT2);
static_assert(kQuadPrim == 0x254);
constexpr u64 kZbufMasked = 0x10a00008cull;

float dot3(const CFVector& a, const CFVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

void cvEnvDrawEnv(CGifPacket* pp, u64 alpha, u64 test, int slot, int tcc) {
  pp->Add(SCE_GS_ALPHA_2, alpha);
  pp->Add(SCE_GS_ZBUF_2, kZbufMasked);
  pp->Add(SCE_GS_TEST_2, test);
  pp->Add(SCE_GS_TEX0_2, CTexManager::Instance()->Tex0(slot, tcc, 0));
  pp->Add(SCE_GS_TEX1_2, 0x60);
  pp->Add(SCE_GS_CLAMP_2, CTexManager::Instance()->RegionClamp(slot));
  pp->Terminate(gspk::GIF_AD, 1, 0);
}

// Corners are written straight into the packet's buffer and count only once Advance runs, so a
// rejected quad is simply overwritten later. Every corner must be in range, but one on screen is
// enough.
int cvEnvQuad(CGifPacket* pp, const CBillBoard* model, CFMatrix& m, const CIVector& c) {
  auto* out = reinterpret_cast<CPacketStrip::REGS*>(pp->Buffer());
  bool range = true, screen = false;
  for (int i = 0; i < CBillBoard::N_VERTEX; ++i) {
    CPacketStrip::REGS& r = out[i];
    r.stq = model->m_texel[i];
    r.rgba = c;
    cvVu0RotTransPers(r.xyz, m, const_cast<CFVector&>(model->m_point[i]), 0);
    range = range && cvInRange(r.xyz);
    screen = screen || cvOnScreen(r.xyz);
    // In a packed XYZF2 this word carries the fog and the drawing-kick disable bit; zero lets the
    // vertex kick.
    r.xyz.w = 0;
  }
  if (!range || !screen) return 0;
  pp->Advance(3 * CBillBoard::N_VERTEX);
  pp->Terminate(CPacketStrip::GIF_REGS, CPacketStrip::GIF_NREG, kQuadPrim);
  return 1;
}

// Solves for the fraction t along the segment. From y 2 to y -2 against the plane (0, 1, 0, 0),
// along is -4 and t is 0.5, the midpoint. Both end points count as crossings.
bool cvEnvCross(const CFVector& p0, const CFVector& p1, const CFVector& plane, CFVector* x) {
  CFVector d;
  d.Set(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z, 0.0f);
  const float along = dot3(d, plane);
  if (along == 0.0f) return false;
  const float t = -(dot3(p0, plane) + plane.w) / along;
  if (!(t >= 0.0f && t <= 1.0f)) return false;
  x->Set(p0.x + t * d.x, p0.y + t * d.y, p0.z + t * d.z, 1.0f);
  return true;
}

// Only ratios of n matter, so it needs no unit length. The y turn must come first: it sets the x
// share, and the x turn then spreads the rest over y and z.
void cvEnvTurnToNormal(CFMatrix* m, const CFVector& n) {
  const float ry = _atan2(n.x, _sqrt(n.y * n.y + n.z * n.z));
  const float rx = -_atan2(n.y, n.z);
  sceVu0RotMatrixY(*m, *m, ry);
  sceVu0RotMatrixX(*m, *m, rx);
}

float cvEnvDistance(const CFVector& a, const CFVector& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}
