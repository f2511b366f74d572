#include "world/gim_route.h"

#include "platform/ee/arith.h"
#include "system/gamework.h"
#include "world/gimsys.h"
#include "world/objpir0.h"

namespace {

bool closing(const ROUTE* r) { return r->co >= ROUTE_LOOP; }

float dist2(const float* a, const float* b) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return dx * dx + dy * dy + dz * dz;
}

// The mechanism the hero stands on, while it rides a mechanism's route.
OBJWORK* ridden(OBJWORK* objw) {
  if (!(objw->reg0 & PIR_REG0_GIMROUTE)) return nullptr;
  const auto* hw = static_cast<HERO_WORK*>(objw->Work.get());
  return hw ? hw->okuyuka.get() : nullptr;
}

}  // namespace

ROUTE* GimInitMichi(u32* adr) {
  if (adr == nullptr || adr[0] == 0) return nullptr;
  return reinterpret_cast<ROUTE*>(reinterpret_cast<u8*>(adr) + adr[1]);
}

int GimMichiBunki(RT_WRK* rtw, float* pos, FMATRIX mtx, ROUTE* rtp) {
  if (rtp == nullptr || rtp == rtw->rtp.get()) return -1;
  float best = 100000000.0f;
  int seg = -1;
  float at = 0.0f;
  for (int i = 0; !closing(&rtp[i]); ++i) {
    const ROUTE& s = rtp[i];
    const float L = static_cast<float>(s.co);
    const FVECTOR p = {fx12_to_float(s.posi.vx), fx12_to_float(s.posi.vy), fx12_to_float(s.posi.vz), 1.0f};
    const FVECTOR e = {p[0] + fx12_to_float(s.vec.vx) * L, p[1] + fx12_to_float(s.vec.vy) * L,
                       p[2] + fx12_to_float(s.vec.vz) * L, 1.0f};
    FVECTOR pw, ew;
    sceVu0ApplyMatrix(pw, mtx, p);
    sceVu0ApplyMatrix(ew, mtx, e);
    const float d0 = dist2(pos, pw);
    if (d0 > 1048576.0f) continue;
    const float d1 = dist2(pos, ew);
    const float t = ee_fdiv(L * L + d0 - d1, 2.0f * L);
    if (t < -16.0f || t > L + 16.0f) continue;
    if (d1 < best) {
      best = d1;
      seg = i;
      at = t;
    }
  }
  if (seg < 0) return -1;
  rtw->plc = static_cast<s16>(seg);
  rtw->cnt = static_cast<s32>(at * 4096.0f);
  rtw->rtp = rtp;
  return 0;
}

OBJWORK* rvObjRouteBunki(OBJWORK* objpw) {
  OBJWORK* took = nullptr;
  OBJWORK* pool = SysGbl.objwork;
  for (int i = 0; pool && i < SysGbl.n_objw; ++i) {
    GIMWORK* g = GimWorkOf(&pool[i]);
    if (g == nullptr || !g->rtp) continue;
    if (GimMichiBunki(&objpw->rtw, objpw->posi, g->hpo_mat, g->rtp) == 0) took = &pool[i];
  }
  return took;
}

void GimMichiPosiXZ(RT_WRK* rtw, float* vf, OBJWORK* objw) {
  GIMWORK* g = GimWorkOf(objw);
  if (g == nullptr || !rtw->rtp) return;
  FVECTOR p;
  RouteSegmentPoint(rtw->rtp.get() + rtw->plc, rtw->cnt >> 12, p);
  p[3] = 1.0f;
  sceVu0ApplyMatrix(p, g->hpo_mat, p);
  vf[0] = p[0];
  vf[2] = p[2];
}

void GimGetMichiVec(RT_WRK* rtw, float* vf, OBJWORK* objw) {
  GIMWORK* g = GimWorkOf(objw);
  if (g == nullptr || !rtw->rtp) return;
  const ROUTE& s = rtw->rtp[rtw->plc];
  FVECTOR v = {fx12_to_float(s.vec.vx), fx12_to_float(s.vec.vy), fx12_to_float(s.vec.vz), 0.0f};
  sceVu0ApplyMatrix(v, g->hpo_mat, v);
  for (int i = 0; i < 4; ++i) vf[i] = v[i];
}

int GimGetMichiNo(OBJWORK* objw) {
  OBJWORK* m = ridden(objw);
  return m ? GetMichiNo(m->rtw.rtp) : -1;
}

int GimGetMichinori(OBJWORK* objw) {
  OBJWORK* m = ridden(objw);
  return m ? GetMichinori(&m->rtw) : -1;
}
