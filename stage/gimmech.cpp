/*
 * Builds, places, draws and frees the objects that the hero's mechanisms are made of. A mechanism
 * claims a slot with GimNewObj, and its set-up step, run through GimStep, hangs a hit map record
 * on gimmick and, where needed, a model record on Prim. Later steps rebuild the hit matrix after
 * moving the object. GimFreeObj hands back whatever was hung on it, so it also serves a set-up
 * that failed halfway.
 */
#include "stage/gimmech.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "render/light.h"
#include "render/sfxmot.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "world/hpobj.h"
#include "world/k_math.h"
#include "world/objfunc.h"
#include "world/objpir0.h"
#include "world/route.h"

// Corrects by one turn at most, so the input must lie within three half turns either way, as the
// difference of two wrapped angles does. 4.0 gives 4.0 - 6.283184 = -2.283184.
float GimAngWrap(float a) {
  if (a < -GIM_PI) return a + GIM_TWO_PI;
  if (a > GIM_PI) return a - GIM_TWO_PI;
  return a;
}

OBJWORK* GimNewObj(const char* who, s16 type, s16 prty, int rtn, int mcn) {
  OBJWORK* o = SysGbl.objwork ? SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw) : nullptr;
  if (o == nullptr) {
    std::printf("%s: no free object slot\n", who);
    return nullptr;
  }
  InitObjWork(o);
  o->stat0 = GIM_FAMILY;
  o->stat1 = type;
  o->prty = prty;
  if (rtn >= 0) {
    SetRouteNo(&o->rtw, rtn);
    SetMichinori(&o->rtw, mcn);
  }
  return o;
}

void GimStep(OBJWORK* objw, const GIMSTEP (&tbl)[2]) {
  // Any other bun0 does nothing. The set-up row must raise bun0 itself for the main row to run
  // next time.
  if (objw->bun0 >= 0 && objw->bun0 < 2) tbl[objw->bun0](objw);
}

void GimModelInit(PsfxMODEL* m, const OBJWORK* objw, int model, int act, float s) {
  // Rot x and z rely on this clearing, as GimNewModel passes a raw pool block.
  std::memset(static_cast<void*>(m), 0, sizeof *m);
  std::memcpy(m->Trans, objw->posi, sizeof(FVECTOR));
  m->Trans[3] = 1.0f;
  m->Rot[1] = objw->ang[1];
  m->Scale[0] = m->Scale[1] = m->Scale[2] = s;
  m->Scale[3] = 1.0f;
  m->ActNum = act;
  m->pObj = GetSfxObjectData(model);
  if (SFXOBJ* o = m->pObj.get()) {
    SetObjCondition(o, 1);
    SetAct(o, act);
  } else {
    std::printf("mechanism: no model %d in the model data\n", model);
  }
}

PsfxMODEL* GimNewModel(OBJWORK* objw, int model, int act, float s) {
  const u32 b = getmem(sizeof(PsfxMODEL));
  // Both 0 and all ones count as a failed request.
  if (b == 0 || b == 0xffffffffu) {
    std::printf("mechanism: no block for a model record\n");
    return nullptr;
  }
  auto* m = ee_ptr<PsfxMODEL>(b);
  GimModelInit(m, objw, model, act, s);
  objw->Prim = m;
  return m;
}

// The limits are exclusive: with 144 and 512, a depth of 300 gives 2 and exactly 512 gives 4.
short GimDepthCondition(const float* pos, float d1, float d2) {
  FVECTOR p = {pos[0], pos[1], pos[2], 1.0f}, v;
  sceVu0ApplyMatrix(v, GameGbl.d_wsm, p);
  if (v[3] < d1) return 1;
  if (v[3] < d2) return 2;
  return 4;
}

void GimDrawModel(PsfxMODEL* m, const float* pos, const float* rot, FMATRIX* nl, FMATRIX* lc) {
  SFXOBJ* o = m->pObj.get();
  if (o == nullptr) return;
  std::memcpy(m->Trans, pos, sizeof(FVECTOR));
  m->Trans[3] = 1.0f;
  m->Rot[0] = rot[0];
  m->Rot[1] = rot[1];
  m->Rot[2] = rot[2];
  m->Rot[3] = 0.0f;
  SetObjNormalLight(o, nl);
  SetObjLightColor(o, lc);
  SetBaseMatrix(o, &m->Rot, &m->Trans, 1);
  SetObjScale(o, &m->Scale);
  ModelDraw(o);
}

void GimRouteLights(OBJWORK* objw, FMATRIX** nl, FMATRIX** lc) { rvSetLight2(&objw->rtw, objw->posi, nl, lc); }

void GimHpoMatrix(OBJWORK* objw, GIMWORK* g) {
  FMATRIX& m = g->hpo_mat;
  sceVu0UnitMatrix(m);
  sceVu0RotMatrixZ(m, m, objw->ang[2]);
  sceVu0RotMatrixX(m, m, objw->ang[0]);
  sceVu0RotMatrixY(m, m, objw->ang[1]);
  objw->posi[3] = 1.0f;
  sceVu0TransMatrix(m, m, objw->posi);
  // Scaling rows 0 to 2 after the translation leaves row 3, the position, unscaled.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] *= g->scale[r];
}

float GimRouteHeading(OBJWORK* objw) {
  // Without a route this default stays and the heading is 0.
  FVECTOR dir = {0.0f, 0.0f, 1.0f, 0.0f};
  if (objw->rtw.rtp) GetMichiVec(&objw->rtw, dir);
  return _atan2(dir[0], dir[2]);
}

GIMWORK* GimNewGimWork(OBJWORK* objw, u32* hpo, float s) {
  GIMWORK* g = GetGimWork();
  if (g == nullptr) {
    std::printf("mechanism: no block for a hit map record\n");
    return nullptr;
  }
  g->scale[0] = g->scale[1] = g->scale[2] = s;
  g->scale[3] = 1.0f;
  g->hpo = hpo;
  objw->gimmick = reinterpret_cast<u32*>(g);
  rvObjPhInit(g);
  return g;
}

void GimFreeObj(OBJWORK* objw) {
  // The blocks go back before InitObjWork clears the pointers to them; null ones are skipped.
  for (void* b : {objw->Prim.get(), objw->Work.get(), static_cast<void*>(objw->gimmick.get())})
    if (b) freemem(b);
  InitObjWork(objw);
}

OBJWORK* GimHero() { return GameGbl.pirwen.get(); }

bool GimHeroRides(const OBJWORK* objw) {
  const OBJWORK* h = GimHero();
  const auto* hw = h ? static_cast<const HERO_WORK*>(h->Work.get()) : nullptr;
  // True also proves that the hero and his Work exist, so callers may use both unchecked.
  return hw && hw->movebox.get() == objw;
}

int GimHeroRoute() {
  OBJWORK* h = GimHero();
  return h ? GetMichiNo(h->rtw.rtp) : -1;
}

int GimHeroMichinori() {
  OBJWORK* h = GimHero();
  return h ? GetMichinori(&h->rtw) : -1;
}
