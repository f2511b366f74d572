/*
 * Keeps a shared pool of short-lived stars under one persistent record and draws each as a line
 * trail or a hexagon. cvInitKazedamaB claims the record and builds the pool, and the cvSet
 * functions then add stars, each with a heap block for its screen history. ObjMain moves, turns
 * and ages the stars and frees that block when one dies. ObjDraw builds one packet per star,
 * alternating between scratchpad halves so that one can be filled while the other is sent. Every
 * entry goes through Pool(), which gives null once the record is no longer the stars' own.
 */
#include "effects/feedback/cv_kazedama_b.h"

#include <cmath>
#include <cstring>

#include "effects/feedback/cvfbdraw.h"
#include "effects/feedback/cvfeedback.h"
#include "effects/framework/cveffect.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvsupport.h"
#include "platform/dma/libdma.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "render/packet.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "world/objfunc.h"

namespace cv_kazedama_b {

_objwork* Objw;
CDiskModel<6>* hoshiModel;
CDiskModel<6>* hoshiModelData;

namespace {

// The two scratchpad halves the star packets alternate in.
constexpr u32 kHalf[2] = {0x70000000u, 0x70002000u};

constexpr u64 kRegsColorXyz = SCE_GS_RGBAQ | SCE_GS_XYZ2 << 4;
constexpr u64 kPrimPoint = 0x340;      // point, alpha blending, UV, context 2
constexpr u64 kPrimLineStrip = 0x24a;  // line strip, Gouraud, alpha blending, context 2
constexpr u64 kPrimFan = 0x24d;        // triangle fan, Gouraud, alpha blending, context 2
constexpr float kHexagonSize = 2.5f;
constexpr float kSpinScale = 0.2f;
constexpr float kDrag = 0.94f;

typedef int (*DRAWFUNC)(CZanzouWork*, CGifPacket*, CFVector*, CIVector*);
constexpr DRAWFUNC DrawFunc[2] = {MimizuDraw, HebiDraw};
typedef void (*OBJFUNC_C)(_objwork*);
constexpr OBJFUNC_C ObjFuncTbl[3] = {ObjInit, ObjMain, ObjDelete};

// The record's work while the record is still the stars' own.
CWork* work() {
  if (Objw == nullptr || Objw->stat0 != CV_EFFECT_FAMILY || Objw->stat1 != STAT1) return nullptr;
  return static_cast<CWork*>(Objw->Work.get());
}

void project(CIVector* out, const float* v) { cvRotTransPers(out->Ptr(), GameGbl.wsm, v); }

void send(CGifPacket* pp, int* half) {
  // Waiting here leaves at most one transfer running. The half chosen next is therefore the one
  // whose transfer has just finished, while pp still sends from the half it was built in.
  sceDmaSync(DmaChGIF, 0, 0);
  *half ^= 1;
  pp->SendFromSPAD();
}

}  // namespace

CParticleWork* Pool() {
  CWork* w = work();
  return w ? &w->m_pwork : nullptr;
}

int MimizuDraw(CZanzouWork* zanzou, CGifPacket* pp, CFVector* posi, CIVector* color) {
  const int a = color->a;
  // Each trail vertex loses a quarter of the alpha: 128 gives 96, 64, 32 and 0, so the tail ends
  // fully faded.
  const int step = a / 4;
  CIVector head;
  project(&head, *posi);
  const bool visible = cvInRange(head) && cvOnScreen(head);
  cvPutColor(pp, *color);
  cvPutXyz(pp, head, visible);
  if (visible) {
    // The head alone as a point; it then starts the trail again.
    pp->Terminate(kRegsColorXyz, 2, kPrimPoint);
    cvPutColor(pp, *color);
    cvPutXyz(pp, head, false);
  }
  // Adding 3 modulo 4 steps back by one, so the head overwrites the oldest entry and the older
  // ones follow it in order: with the top at 3, the loop reads 3, 0, 1, 2. The history moves once
  // per draw, even when the star is off screen.
  zanzou->m_tailtop = static_cast<s16>((zanzou->m_tailtop + 3) % 4);
  zanzou->m_tail[zanzou->m_tailtop] = head;
  bool prev_range = cvInRange(head), prev_screen = cvOnScreen(head);
  for (int k = 1; k <= 4; ++k) {
    const CIVector& v = zanzou->m_tail[(zanzou->m_tailtop + k - 1) % 4];
    CIVector c = *color;
    c.a = a - k * step;
    const bool range = cvInRange(v), screen = cvOnScreen(v);
    cvPutColor(pp, c);
    // A segment is drawn when both its ends are in range and at least one is on screen, so a trail
    // that crosses the screen edge is kept.
    cvPutXyz(pp, v, range && prev_range && (screen || prev_screen));
    prev_range = range;
    prev_screen = screen;
  }
  pp->Terminate(kRegsColorXyz, 2, kPrimLineStrip);
  return 1;
}

int HebiDraw(CZanzouWork*, CGifPacket* pp, CFVector* posi, CIVector* color) {
  if (hoshiModel == nullptr) return 0;
  CFMatrix m;
  cvScaleMatrix(&m, kHexagonSize, kHexagonSize, kHexagonSize);
  cvFacingMatrix(&m, *posi, m);
  bool on_screen = false;
  for (CFVector& p : hoshiModel->m_point) {
    CIVector v;
    cvRotTransPers(v.Ptr(), m, p);
    // Returning 0 drops the vertices already written: ObjDraw does not send the packet, and the
    // next star's Init starts again in the same half.
    if (!cvInRange(v)) return 0;
    on_screen = on_screen || cvOnScreen(v);
    cvPutColor(pp, *color);
    cvPutXyz(pp, v, true);
  }
  if (!on_screen) return 0;
  pp->Terminate(kRegsColorXyz, 2, kPrimFan);
  return 1;
}

void ObjInit(_objwork*) {}
void ObjDelete(_objwork*) {}

void ObjMain(_objwork*) {
  CParticleWork* pool = Pool();
  if (pool == nullptr) return;
  for (CParticle* p = pool->Begin(); p; p = pool->Next(p)) {
    // 128 less 4 per update reaches 0 in the 32nd. The history came from getmem, so it must be
    // freed before the star is given up or the block is lost.
    p->m_life = static_cast<s16>(p->m_life - D_LIFE);
    if (p->m_life <= 0) {
      freemem(p->m_zanzou.get());
      p->m_zanzou = nullptr;
      p->Delete();
      continue;
    }
    CFVector& s = p->m_speed;
    const CFVector& r = p->m_vct;
    for (int i = 0; i < 4; ++i) p->m_posi[i] += s[i];
    // All three products are taken before the speed changes, since each needs the old components.
    // The push is at right angles to the speed and bends the path: speed (1, 0, 0) with m_vct (0,
    // 0, 0.2) becomes (1, -0.2, 0), then (0.94, -0.188, 0) after drag.
    const float cx = s.y * r.z - s.z * r.y, cy = s.z * r.x - s.x * r.z, cz = s.x * r.y - s.y * r.x;
    s.x += cx;
    s.y += cy;
    s.z += cz;
    for (int i = 0; i < 4; ++i) s[i] *= kDrag;
  }
}

void ObjDraw(_objwork*) {
  CParticleWork* pool = Pool();
  if (pool == nullptr) return;
  int half = 0;
  CGifPacket pk;
  pk.Init(ee_ptr<void>(kHalf[half]));
  pk.Add(SCE_GS_ALPHA_2, 0x48);         // additive
  pk.Add(SCE_GS_TEST_2, 0x70000);       // Z GREATER
  pk.Add(SCE_GS_ZBUF_2, 0x10a00008cu);  // Z writes masked
  pk.Terminate(gspk::GIF_AD, 1, 0);
  // The blend and depth settings go out in a packet of their own, ahead of the stars that rely on
  // them.
  send(&pk, &half);
  for (CParticle* p = pool->Begin(); p; p = pool->Next(p)) {
    pk.Init(ee_ptr<void>(kHalf[half]));
    CIVector color;
    // The remaining life serves as alpha; 128 is full strength on the GS, so a star fades steadily
    // as it ages.
    color.Set(0, 255, 255, p->m_life);
    const int style = p->m_drawfunc & 1;
    if (DrawFunc[style](p->m_zanzou, &pk, &p->m_posi, &color) == 1) send(&pk, &half);
  }
  pk.Init(ee_ptr<void>(kHalf[half]));
  // Puts the effects' usual GS state back after the stars' own settings, and the last wait leaves
  // the scratchpad free for the next user.
  cvSetEff2GsEnv(&pk);
  send(&pk, &half);
  sceDmaSync(DmaChGIF, 0, 0);
}

}  // namespace cv_kazedama_b

using namespace cv_kazedama_b;

void cvInitKazedamaB() {
  hoshiModel = hoshiModelData = ee_ptr<CDiskModel<6>>(getBuff(1, sizeof(CDiskModel<6>), nullptr, nullptr));
  hoshiModel->Init();
  Objw = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
  // Without a record Pool() stays null, so later requests for stars do nothing.
  if (Objw == nullptr) return;
  Objw->Work = ee_ptr<CWork>(getBuff(1, sizeof(CWork), nullptr, nullptr));
  Objw->posi[0] = Objw->posi[1] = Objw->posi[2] = 0.0f;
  Objw->posi[3] = 1.0f;
  std::memset(Objw->spd, 0, sizeof Objw->spd);
  std::memset(Objw->rot, 0, sizeof Objw->rot);
  // Both stat fields must be set before work() is called below, because it returns null for a
  // record that does not carry them.
  Objw->stat0 = CV_EFFECT_FAMILY;
  Objw->stat1 = STAT1;
  Objw->bun0 = 1;
  CWork* w = work();
  std::memset(static_cast<void*>(w), 0, sizeof *w);
  w->m_pwork.Reset(N_STAR);
  Objw->DrEff = ObjDraw;
  Objw->Draw = nullptr;
  Objw->DrMir = nullptr;
}

void cvObjKazedamaB(_objwork* objw) {
  // bun0 indexes a table of three functions, so other values are turned away first.
  if (objw->bun0 < 0 || objw->bun0 > 2) return;
  ObjFuncTbl[objw->bun0](objw);
}

void cvSetKazedamaB(_objwork* objw, float speed) { cvSetKazedamaB2(objw->posi, objw->muki, speed); }

void cvSetKazedamaB2(float* posi, float* muki, float speed) {
  CParticleWork* pool = Pool();
  if (pool == nullptr) return;
  // Search claims a slot in the pool, which is why the failure path below has to give it back with
  // Delete.
  CParticle* p = pool->Search(pool->m_begin);
  if (p == nullptr) {
    UgPrint(5, 2, 8, scr_p[5], const_cast<char*>("CAN'T CREATE"));
    return;
  }
  CFVector v;
  v.x = cvRandf() - 0.5f;
  v.y = cvRandf() - 0.5f;
  v.z = cvRandf() - 0.5f;
  v.w = 0.0f;
  CFVector start;
  for (int i = 0; i < 4; ++i) start[i] = posi[i] + v[i];
  const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // The random offset also sets the direction of flight, scaled to the wanted speed: (0.3, 0, 0.4)
  // has length 0.5, so speed 10 gives k = 20 and (6, 0, 8). A zero offset gives a star that stays
  // in place.
  const float k = len > 0.0f ? speed / len : 0.0f;
  const s16 style = (cvRandStep() & 0xff) < HEXAGON_BELOW ? 1 : 0;

  const u32 mem = getmem(ZANZOU_BYTES);
  if (cvMemFailed(mem)) {
    p->Delete();
    return;
  }
  auto* z = ee_ptr<CZanzouWork>(mem);
  z->m_tailtop = 0;
  CIVector at;
  cvRotTransPers(at.Ptr(), GameGbl.wsm, start);
  // Every history entry starts at the birth position, so the first trails do not streak in from
  // unset points.
  for (CIVector& t : z->m_tail) {
    if (style == 1) {
      t = at;
    } else {
      t.x = at.x;
      t.y = at.y;
      t.z = at.z;
      t.w = 0;
    }
  }
  p->m_posi = start;
  p->m_speed.Set(v.x * k, v.y * k, v.z * k, 0.0f);
  p->m_zanzou = z;
  p->m_drawfunc = style;
  // Dividing by speed makes the first sideways push independent of it: at speed 2 the factor is
  // 0.1, at speed 4 it is 0.05, and the product with the speed is the same. Speed must not be 0.
  const float spin = kSpinScale / speed;
  p->m_vct.Set(muki[0] * spin, muki[1] * spin, muki[2] * spin, muki[3] * spin);
  p->m_life = LIFE;
}
