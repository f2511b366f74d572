/*
 * Walks a model along a route and turns it by the average of 65 sampled route directions. Setup
 * claims a pool object, its first Entry runs Init and later ones Main, and Draw copies the
 * position and rotation that Main left in the object onto the model. The direction ring and the
 * light matrices are globals outside the object, so the code serves one such object at a time.
 */
#include "frontend/obj_pir.h"

#include "frontend/lmobjfunc.h"
#include "frontend/lmstage.h"
#include "render/outline.h"
#include "render/sfxmot.h"
#include "render/sfxobj.h"
#include "render/sfxsys.h"
#include "system/gamework.h"
#include "system/pad.h"
#include "world/objfunc.h"
#include "world/route.h"

FVECTOR RTV_Buffer[RTV_SIZE];
// Ring index of the hero's own slot; the 32 slots after it, wrapping at 65, hold directions ahead,
// the 32 before it directions behind.
s32 RTV_Now;

namespace {

typedef void (*OPW_FUNC)(OBJWORK*);
constexpr OPW_FUNC lmObjectPirwenFuncTbl[2] = {lmOPW_Init, lmOPW_Main};

// The hero's figure in the stage's model data.
constexpr int kHeroModel = 371;
constexpr int kFirstAct = 10, kLastAct = 204;
constexpr int kHalf = RTV_SIZE / 2;  // 32: the hero's own slot
constexpr s32 kUnit = 4096;          // one unit of route, 20.12
constexpr s32 kAhead = kHalf * kUnit;

FMATRIX opw_normal_light, opw_light_color;

// Shifted to 20.12 to compare with cnt: a co of 5 gives 20480. It dereferences rtp, so callers
// test that first.
s32 segment_length(const RT_WRK* rtw) { return static_cast<s32>(rtw->rtp.get()[rtw->plc].co) << 12; }

void copy_slot(int to, int from) { sceVu0CopyVector(RTV_Buffer[to], RTV_Buffer[from]); }

}  // namespace

void lmOPW_Setup() {
  OBJWORK* o = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
  if (o == nullptr) return;
  o->stat0 = LM_OBJ_FAMILY;
  o->stat1 = LM_OBJ_PIRWEN;
  o->bun0 = 0;
}

void lmOPW_Entry(OBJWORK* objw) {
  if (objw->bun0 < 0 || objw->bun0 > 1) return;
  lmObjectPirwenFuncTbl[objw->bun0](objw);
}

void lmOPW_Init(OBJWORK* objw) {
  // Advanced before the model is requested, so Init is not repeated if that fails; Main then still
  // follows the route.
  objw->bun0 += 1;
  lmOPW_Init_RTV_Buffer(&objw->rtw, 0);
  PsfxMODEL* m = lmObj_New_Model(objw, kHeroModel, "cannot get buffer. [lmOPW_Init]\n");
  if (m == nullptr) return;
  objw->Draw = lmOPW_Draw;
  m->ActNum = kFirstAct;
  SetAct(m->pObj, kFirstAct);
  SetBaseMatrix(m->pObj, &m->Rot, &m->Trans, 0);
  m->Scale[0] = m->Scale[1] = m->Scale[2] = 1.0f;
  m->Scale[3] = 0.0f;
  lmOPW_Init_Light();
}

void lmOPW_Main(OBJWORK* objw) {
  MichiPosi(&objw->rtw, objw->posi);
  lmOPW_Get_Rot(objw);
  lmOPW_Renew_RTV_Buffer(&objw->rtw);
  auto* m = static_cast<PsfxMODEL*>(objw->Prim.get());
  if (m == nullptr || !(kpd0->trg & PAD_CIRCLE)) return;
  m->ActNum = m->ActNum >= kLastAct ? 1 : m->ActNum + 1;
  SetActIp(m->pObj, m->ActNum);
}

void lmOPW_Draw(OBJWORK* objw) {
  auto* m = static_cast<PsfxMODEL*>(objw->Prim.get());
  if (m == nullptr) return;
  SFXOBJ* model = m->pObj;
  OutLineEnvInit(GameGbl.fr, static_cast<u_int>(GameGbl.inter));
  lmObj_Set_Screen();
  Vu0ProgTrans();
  SetObjPause(model, static_cast<u_int>(GameGbl.pause_flag));
  model->Condition = 1;
  SetObjNormalLight(model, &opw_normal_light);
  SetObjLightColor(model, &opw_light_color);
  sceVu0CopyVector(m->Rot, objw->rot);
  sceVu0CopyVector(m->Trans, objw->posi);
  m->Trans[3] = 0.0f;
  SetBaseMatrix(model, &m->Rot, &m->Trans, 1);
  SetObjScale(model, &m->Scale);
  ModelDraw(model);
}

void lmOPW_Init_Light() { lmObj_Make_Light(opw_normal_light, opw_light_color); }

void lmOPW_Init_RTV_Buffer(RT_WRK* rtw, short route) {
  SetRouteNo(rtw, route);
  RTV_Now = kHalf;
  SetMichinori(rtw, 0);
  GetMichiVec(rtw, RTV_Buffer[kHalf]);
  // Filled outwards from the hero, so a step off the route can repeat the neighbour already
  // written.
  for (int i = kHalf - 1; i >= 0; --i) {
    MichiMove(rtw, -kUnit);
    if (rtw->rtp && rtw->cnt >= 0) {
      GetMichiVec(rtw, RTV_Buffer[i]);
    } else {
      copy_slot(i, i + 1);
    }
  }
  SetMichinori(rtw, 0);
  for (int i = kHalf + 1; i < RTV_SIZE; ++i) {
    MichiMove(rtw, kUnit);
    if (rtw->rtp && rtw->cnt <= segment_length(rtw)) {
      GetMichiVec(rtw, RTV_Buffer[i]);
    } else {
      copy_slot(i, i - 1);
    }
  }
  SetMichinori(rtw, 0);
}

void lmOPW_Renew_RTV_Buffer(RT_WRK* rtw) {
  const int distance = GetMichinori(rtw);
  RTV_Now = (RTV_Now + 1) % RTV_SIZE;
  // Half a ring past the hero lies the oldest slot: when RTV_Now goes from 32 to 33, target is 65
  // % 65 = 0, the sample farthest behind.
  const int target = (RTV_Now + kHalf) % RTV_SIZE;
  MichiMove(rtw, kAhead);
  if (!rtw->rtp || rtw->cnt > segment_length(rtw)) {
    copy_slot(target, (target + RTV_SIZE - 1) % RTV_SIZE);
  } else {
    GetMichiVec(rtw, RTV_Buffer[target]);
  }
  // Looking ahead moved the route record itself, so it is put back before the real step.
  SetMichinori(rtw, distance);
  MichiMove(rtw, kUnit);
}

void lmOPW_Get_Rot(OBJWORK* objw) {
  FVECTOR sum = {0, 0, 0, 0};
  // A mean does not depend on order, so the ring is summed without regard to RTV_Now.
  for (const FVECTOR& v : RTV_Buffer) {
    for (int k = 0; k < 3; ++k) sum[k] += v[k];
  }
  for (int k = 0; k < 3; ++k) sum[k] /= static_cast<float>(RTV_SIZE);
  GetMichiRotXY(sum, objw->rot);
}
