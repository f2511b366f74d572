/*
 * Runs a burst of tumbling squares as one process record whose work block holds the burst's
 * settings and its pool of fragments. cvSetHahenA claims the record and fills the block, ObjInit
 * gives the fragments random speeds and angles, ObjMain moves them until the life count runs out,
 * and ObjDelete gives the block and pool back. ObjDraw projects each square and sends it as a
 * packet of its own. cvInitHahenA has to come first, since without its square a burst draws
 * nothing.
 */
#include "effects/fire/cvhahena.h"

#include <cstring>

#include "effects/fire/cvfire.h"
#include "effects/framework/cvsupport.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "system/gamework.h"

using cvhahena::CParticle;
using cvhahena::CParticleWork;
using cvhahena::CWork;

CBillBoard* cvhahena::ptclModelData;
CBillBoard* cvhahena::ptclModel;

namespace {

constexpr float kPi = 3.141592f;
constexpr float kTwoPi = 6.283184f;
constexpr u64 kPrimSquare = 0x304;  // triangle strip, context 2, flat, no texture, no blending

CParticleWork* pool_of(_objwork* objw) { return &static_cast<CWork*>(objw->Work.get())->m_pwork; }

void ObjInit(_objwork* objw) {
  CParticleWork* pw = pool_of(objw);
  for (int i = 0; i < cvhahena::N_PARTICLE; ++i) {
    CParticle* p = pw->Search(pw->m_begin);
    if (p == nullptr) continue;
    float u[6];
    for (float& v : u) v = cvRandf();
    std::memcpy(&p->m_posi, objw->posi, sizeof p->m_posi);
    // Up is negative y, so a fragment never starts downwards. Draws of 0.25, 0.5 and 0.75 give a
    // speed of (-6, -6, 6).
    p->m_speed.Set(cvhahena::SPEED * (2.0f * u[0] - 1.0f), -cvhahena::SPEED * u[1],
                   cvhahena::SPEED * (2.0f * u[2] - 1.0f), 0.0f);
    p->m_rot.Set(u[3] * kTwoPi - kPi, u[4] * kTwoPi - kPi, u[5] * kTwoPi - kPi, 0.0f);
  }
  objw->bun0 = 1;
}

// The fragments move in the burst's last frame too; the next one frees it.
void ObjMain(_objwork* objw) {
  CParticleWork* pw = pool_of(objw);
  if (--pw->m_life <= 0) objw->bun0 = 2;
  for (CParticle* p = pw->Begin(); p; p = pw->Next(p)) {
    // The move comes before gravity is added, so the first step uses the launch speed unchanged.
    for (int k = 0; k < 3; ++k) p->m_posi[k] += p->m_speed[k];
    p->m_speed.y += pw->m_gravity;
    for (int k = 0; k < 3; ++k) {
      p->m_rot[k] += cvhahena::SPIN;
      // SPIN is positive and far below a full turn, so one subtraction at the upper end keeps the
      // range: 3.1 becomes 3.2, then about -3.083.
      if (p->m_rot[k] > kPi) p->m_rot[k] -= kTwoPi;
    }
  }
}

void ObjDelete(_objwork* objw) {
  CWork* w = static_cast<CWork*>(objw->Work.get());
  cvProcRelease(objw, w, &w->m_pwork);
}

void ObjDraw(_objwork* objw) {
  const CBillBoard* model = cvhahena::ptclModelData;
  CParticleWork* pw = pool_of(objw);
  CvPacketPair pair(CV_SPAD_BUF0, CV_SPAD_BUF1);
  CGifPacket& pk = pair.Packet();
  pk.Add(SCE_GS_ALPHA_2, 0x48);
  pk.Add(SCE_GS_ZBUF_2, 0x0a00008cu);  // depth written
  // Alpha test off, depth test GREATER.
  pk.Add(SCE_GS_TEST_2, 0x70000);
  pk.Terminate(gspk::GIF_AD, 1, 0);
  pair.Send();
  if (model == nullptr) {
    pair.Close();
    return;
  }
  CIVector c;
  c.Set(static_cast<int>(pw->m_color[0]), static_cast<int>(pw->m_color[1]), static_cast<int>(pw->m_color[2]),
        static_cast<int>(pw->m_color[3]));
  for (CParticle* p = pw->Begin(); p; p = pw->Next(p)) {
    CFMatrix m;
    sceVu0UnitMatrix(m);
    // Scale first, then the turns about z, y and x, then the move to the fragment's point. wsm is
    // multiplied in last, so m takes a corner straight to the screen.
    for (int k = 0; k < 3; ++k) m.m[k][k] = cvhahena::SIZE;
    sceVu0RotMatrixZ(m, m, p->m_rot.z);
    sceVu0RotMatrixY(m, m, p->m_rot.y);
    sceVu0RotMatrixX(m, m, p->m_rot.x);
    alignas(16) float at[4] = {p->m_posi.x, p->m_posi.y, p->m_posi.z, 0.0f};
    sceVu0TransMatrix(m, m, at);
    sceVu0MulMatrix(m, GameGbl.wsm, m);
    bool fits = true, seen = false;
    for (int k = 0; k < 4; ++k) {
      alignas(16) CIVector v;
      cvVu0RotTransPers(v, m, const_cast<float*>(model->m_point[k].Ptr()), 0);
      fits = fits && cvFits16(v);
      seen = seen || cvInWindow(v.x, v.y);
      const CFVector& st = model->m_texel[k];
      pk.Put(std::bit_cast<u32>(st.x), std::bit_cast<u32>(st.y), std::bit_cast<u32>(st.z), 0);
      pk.Put(c.r, c.g, c.b, c.a);
      pk.Put(v.x, v.y, v.z, 0);
    }
    // The corners are already in the packet by the time all four are known, so a square that
    // overflows 16 bits or has no corner in the window is cancelled here instead of sent.
    if (!fits || !seen) {
      pair.Cancel();
      continue;
    }
    pk.Terminate(CPacketStrip::GIF_REGS, CPacketStrip::GIF_NREG, kPrimSquare);
    pair.Send();
  }
  pair.Close();
}

const CvPhaseTable ObjFuncTbl = {ObjInit, ObjMain, ObjDelete, nullptr};

}  // namespace

void cvObjHahenA(_objwork* objw) { cvProcDispatch(ObjFuncTbl, objw); }

void cvInitHahenA() {
  cvhahena::ptclModelData = cvNewBillBoard(cvhahena::SLOT);
  cvhahena::ptclModel = cvhahena::ptclModelData;
}

void cvSetHahenA(float* vf, float* cf, float gravity) {
  _objwork* objw = cvProcClaim(cvhahena::STAT1, 0, sizeof(CWork), vf);
  if (objw == nullptr) return;
  CParticleWork* pw = pool_of(objw);
  std::memcpy(pw->m_color, cf, sizeof pw->m_color);
  pw->m_gravity = gravity;
  pw->m_life = cvhahena::LIFE;
  if (!cvProcReset(pw, cvhahena::N_PARTICLE)) {
    cvProcAbort(objw);
    return;
  }
  // Set last: cvProcBind left it null, so a burst whose pool could not be had is never drawn.
  objw->Draw = ObjDraw;
}
