/*
 * Runs a burst of sparks as one effect record. cvSetSparcA claims the record with its work block,
 * stores colour, gravity and fade step in the pool, and installs the draw callback last. After
 * that cvObjSparcA dispatches through the phase table, and bun0 carries the phase: ObjInit sets it
 * to 1 and ObjMain to 2. ObjDraw runs outside these phases and feeds each spark's new screen
 * position into its trail, so trails advance per draw and not per step.
 */
#include "effects/fire/cvsparca.h"

#include "effects/fire/cvfire.h"
#include "effects/framework/cvsupport.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "system/gamework.h"

using cvsparca::CParticle;
using cvsparca::CParticleWork;
using cvsparca::CWork;

namespace {

constexpr u64 kPointPrim = 0x340;  // point, blended, context 2
constexpr u64 kStripPrim = 0x24a;  // line strip, Gouraud, blended, context 2
constexpr u64 kVertexRegs = SCE_GS_RGBAQ | SCE_GS_XYZF2 << 4;
typedef CMimizu<4> Trail;

CParticleWork* pool_of(_objwork* objw) { return &static_cast<CWork*>(objw->Work.get())->m_pwork; }

// Every spark starts at the effect's point, its trail collapsed there.
void ObjInit(_objwork* objw) {
  CParticleWork* pw = pool_of(objw);
  for (CParticle* p = pw->Search(pw->m_begin); p; p = pw->Search(p)) {
    // A draw of 0.5 gives x and z speeds of 0 and a y speed of 6: sideways motion is centred on
    // zero, y is not.
    const float sx = cvRandf() * 24.0f - 12.0f;
    const float sy = cvRandf() * 12.0f;
    const float sz = cvRandf() * 24.0f - 12.0f;
    std::memcpy(&p->m_posi, objw->posi, sizeof p->m_posi);
    p->m_speed.Set(sx, sy, sz, 0.0f);
    alignas(16) CIVector at;
    cvVu0RotTransPers(at, GameGbl.wsm, p->m_posi, 0);
    p->m_zanzou.Init(at);
  }
  objw->bun0 = 1;
}

// All sparks fade together; the burst ends once the colour is spent.
void ObjMain(_objwork* objw) {
  CParticleWork* pw = pool_of(objw);
  pw->m_color.a -= pw->m_alpha;
  // The test leaves one step unspent: from 128 with a step of 4, alpha is 4 after 31 frames and
  // the burst ends there.
  if (pw->m_color.a <= pw->m_alpha) objw->bun0 = 2;
  for (CParticle* p = pw->Begin(); p; p = pw->Next(p)) {
    p->m_posi.x += p->m_speed.x;
    p->m_posi.y += p->m_speed.y;
    p->m_posi.z += p->m_speed.z;
    p->m_posi.w += p->m_speed.w;
    // Gravity is added after the move, so a speed of 6 with gravity 1 moves y by 6, then 7, then
    // 8.
    p->m_speed.y += pw->m_gravity;
  }
}

void ObjDelete(_objwork* objw) {
  CWork* w = static_cast<CWork*>(objw->Work.get());
  cvProcRelease(objw, w, &w->m_pwork);
}

// A segment is drawn only between two points that fit the GS's range, one
// of them on screen.
bool kicks(const CIVector& v, const CIVector& prev) {
  if ((v.w | prev.w) & Trail::INVALID) return false;
  return !(v.w & Trail::ADC) || !(prev.w & Trail::ADC);
}

void ObjDraw(_objwork* objw) {
  CParticleWork* pw = pool_of(objw);
  CvPacketPair pair(CV_SPAD_BUF0, CV_SPAD_BUF2);
  CGifPacket& pk = pair.Packet();
  pk.Add(SCE_GS_ALPHA_2, 0x48);
  pk.Add(SCE_GS_ZBUF_2, 0x10a00008cull);
  pk.Add(SCE_GS_TEST_2, 0x70000);
  pk.Terminate(gspk::GIF_AD, 1, 0);
  pair.Send();

  const CIVector c = pw->m_color;
  // An alpha of 100 gives a step of 25, so the four trail vertices get 75, 50, 25 and 0.
  const int step = c.a / 4;
  for (CParticle* p = pw->Begin(); p; p = pw->Next(p)) {
    alignas(16) CIVector head;
    cvVu0RotTransPers(head, GameGbl.wsm, p->m_posi, 0);
    const bool valid = cvFits16(head);
    const bool on = valid && cvInWindow(head.x, head.y);
    // The flags stay with the point in the trail, where kicks reads them in later frames; INVALID
    // is masked off before the word goes to the GS.
    head.w = on ? 0 : Trail::ADC | (valid ? 0 : Trail::INVALID);
    pk.Put(c.r, c.g, c.b, c.a);
    pk.Put(head.x, head.y, head.z, head.w & Trail::ADC);
    pk.Terminate(kVertexRegs, 2, kPointPrim);

    p->m_zanzou.Update(head);
    for (int k = 0; k < 4; ++k) {
      const CIVector& v = p->m_zanzou.At(k);
      // A refused segment still sends its vertex without a drawing kick, so the next segment can
      // start from it.
      const bool kick = k > 0 && kicks(v, p->m_zanzou.At(k - 1));
      pk.Put(c.r, c.g, c.b, c.a - (k + 1) * step);
      pk.Put(v.x, v.y, v.z, kick ? 0 : Trail::ADC);
    }
    pk.Terminate(kVertexRegs, 2, kStripPrim);
    pair.Send();
  }
  pair.Close();
}

const CvPhaseTable ObjFuncTbl = {ObjInit, ObjMain, ObjDelete, nullptr};

}  // namespace

void cvInitSparcA(void*) {}

void cvObjSparcA(_objwork* objw) { cvProcDispatch(ObjFuncTbl, objw); }

void cvSetSparcA(float* vf, int num, int alpha, CIVector* ci, float gravity) {
  if (num < 1) return;
  _objwork* objw = cvProcClaim(cvsparca::STAT1, 0, sizeof(CWork), vf);
  if (objw == nullptr) return;
  CParticleWork* pw = pool_of(objw);
  pw->m_color = *ci;
  pw->m_gravity = gravity;
  pw->m_alpha = static_cast<s16>(alpha);
  // A request for 50 sparks is cut to 32. If the reset fails, the claimed record has to be given
  // back before returning.
  if (!cvProcReset(pw, num < cvsparca::N_MAX ? num : cvsparca::N_MAX)) {
    cvProcAbort(objw);
    return;
  }
  objw->DrEff = ObjDraw;
}
