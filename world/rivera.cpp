#include "world/rivera.h"

#include <cstdio>
#include <cstring>

#include "events/tspall.h"
#include "platform/ee/memory.h"
#include "render/sfxmot.h"
#include "render/sfxobj.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "system/pad.h"
#include "world/camera.h"
#include "world/k_math.h"
#include "world/objpir0.h"
#include "world/pirmodel.h"
#include "world/raycrs.h"
#include "world/route.h"

namespace rivera {

namespace {

constexpr float kPi = 3.141592f;
constexpr float kTwoPi = 6.283184f;

// Route speed of the operation state: 3.25 units per frame.
constexpr s32 kWalkSpeed = 13312;
constexpr float kJumpSpeed = -9.75f;
constexpr float kGravity = 0.5110887f;
constexpr float kFallLimit = 8.0f;
// The boosted jump given to the hero, and its action.
constexpr float kBoostSpeed = -16.95878f;
constexpr s16 kHeroJump = 2;
constexpr float kJumpGoFrames = 10.0f;
constexpr float kStiffFrames = 120.0f;
constexpr float kShiver = 2.0f;
// The feet lie this far either side of the position along the route's
// direction; their probes start this far above them.
constexpr float kFoot = 8.75f;
constexpr float kProbeStart = 11.25f;
constexpr float kStandWindow = 3.0f;
// Ring slot read in the ghost state, relative to the next one written.
constexpr u32 kLag = 8;

// Depths at which the model changes to its simpler sub-models.
constexpr float kVariant2Depth = 144.0f;
constexpr float kVariant4Depth = 512.0f;

// Motions of the ghost's model.
constexpr int kMotStart = 1;
constexpr int kMotStand = 2;
constexpr int kMotWalk = 4;
constexpr int kMotJump = 10;
constexpr int kMotGhost = 12;

float wrap(float a) {
  if (a <= -kPi) return a + kTwoPi;
  if (a > kPi) return a - kTwoPi;
  return a;
}

SupWORK* sup_of(OBJWORK* objw) { return static_cast<SupWORK*>(objw->Work.get()); }
PsfxMODEL* model_of(OBJWORK* objw) { return static_cast<PsfxMODEL*>(objw->Prim.get()); }
OBJWORK* hero() { return GameGbl.pirwen.get(); }

void copy3(float* d, const float* s) {
  d[0] = s[0];
  d[1] = s[1];
  d[2] = s[2];
}

void print1(const char* text) { UgPrint(1, 2, 15, scr_p[1], const_cast<char*>(text)); }

// Camera modes in which pad 2 steers the camera rather than the ghost.
bool camera_owns_pad2() {
  const int m = GameGbl.cam.mode;
  return m == CAM_MODE_HERO || m == CAM_MODE_DEBUG || m == CAM_MODE_LIGHT;
}

void place(PsfxMODEL* m) { SetBaseMatrix(m->pObj.get(), &m->Rot, &m->Trans, 1); }

void DrawObj(OBJWORK* objw);

void ObjInit(OBJWORK* objw) {
  const u32 model = getmem(sizeof(PsfxMODEL));
  const u32 work = getmem(sizeof(SupWORK));
  const u32 ring = getmem(SUP_RING * sizeof(FVECTOR));
  if (model == 0xffffffff || work == 0xffffffff || ring == 0xffffffff) {
    // Nothing is kept (given back in reverse, so the free lists are as they
    // were): the set-up tries again next frame.
    for (const u32 b : {ring, work, model})
      if (b != 0xffffffff) freemem(ee_ptr<void>(b));
    std::printf("rvRivera: no block for the support ghost's records; set-up waits a frame\n");
    return;
  }
  auto* m = ee_ptr<PsfxMODEL>(model);
  auto* s = ee_ptr<SupWORK>(work);
  auto* buff = ee_ptr<float[4]>(ring);
  std::memset(static_cast<void*>(m), 0, sizeof *m);
  std::memset(static_cast<void*>(s), 0, sizeof *s);
  objw->Prim = m;
  objw->Work = s;
  s->pos_buff = buff;
  s->pos_cnt = 0;
  // Until the hero has walked a whole ring the ghost trails from where the
  // hero stands now, not from zeroed slots.
  const OBJWORK* h = hero();
  for (int i = 0; i < SUP_RING; ++i) {
    std::memcpy(buff[i], h ? h->posi : objw->posi, sizeof(FVECTOR));
  }
  objw->Draw = DrawObj;

  m->ActNum = kMotStart;
  m->pObj = GetSfxObjectData(SUP_MODEL);
  std::memcpy(m->Trans, objw->posi, sizeof(FVECTOR));
  m->Trans[3] = 1.0f;
  if (SFXOBJ* o = m->pObj.get()) {
    SetObjCondition(o, 1);
    SetAct(o, kMotStart);
    place(m);
  }
  std::memset(m->Rot, 0, sizeof m->Rot);
  m->Scale[0] = m->Scale[1] = m->Scale[2] = 1.0f;
  m->Scale[3] = 0.0f;

  s->lvl = s->trg = 0;
  s->jumpspd_limit = kFallLimit;
  objw->bun0 += 1;
  objw->bun1 = SUP_GHOST;
}

// One foot's floor within the window below it: its y, or RAYCRS_NO_HIT (the
// ghost is then pushed down by tenjo_hosei).
float SupAshiHitSub(OBJWORK* objw, const float* foot) {
  SupWORK* s = sup_of(objw);
  const float foot_y = foot[1];
  FVECTOR from = {foot[0], foot_y - kProbeStart, foot[2], 1.0f};
  FVECTOR to = {foot[0], foot_y - kProbeStart + s->jumpspd_limit + kProbeStart + s->tenjo_hosei, foot[2], 1.0f};
  u32 attr = 0;
  FVECTOR nor;
  const float d = RayCrsJudgzNLcol(from, to, &attr, nor);
  const float window = objw->spd[1] == 0.0f ? kStandWindow : s->jumpspd_limit + s->tenjo_hosei;
  if (d != RAYCRS_NO_HIT) {
    const float y = d + foot_y - kProbeStart;
    if (y <= foot_y + window) return y;
  }
  objw->posi[1] += s->tenjo_hosei;
  return RAYCRS_NO_HIT;
}

// Gravity and landing on the map's floor under both feet.
void SupJumpDown(OBJWORK* objw) {
  SupWORK* s = sup_of(objw);
  float floor = RAYCRS_NO_HIT;
  for (const float side : {kFoot, -kFoot}) {
    const FVECTOR foot = {objw->posi[0] + side * objw->muki[0], objw->posi[1], objw->posi[2] + side * objw->muki[2],
                          1.0f};
    const float y = SupAshiHitSub(objw, foot);
    if (y < floor) floor = y;
  }
  objw->spd[1] += kGravity;
  if (objw->spd[1] > s->jumpspd_limit) objw->spd[1] = s->jumpspd_limit;
  if (objw->spd[1] > 0.0f && floor != RAYCRS_NO_HIT) {
    objw->posi[1] = floor;
    objw->spd[1] = 0.0f;
  }
}

void SupGhost(OBJWORK* objw) {
  SupWORK* s = sup_of(objw);
  print1("Support Ghost");
  copy3(objw->posi, s->pos_buff.get()[(s->pos_cnt + kLag) & (SUP_RING - 1)]);
  OBJWORK* h = hero();
  if (h->bun1 == 1 && s->lvl != 0 && !(s->trg & PAD_SQUARE)) {
    objw->rtw = h->rtw;
    MichiPosiXZ(&objw->rtw, objw->posi);
    objw->bun1 = SUP_OPERATION;
  }
}

void SupJumpGo(OBJWORK* objw) {
  print1("Support Jump Go");
  OBJWORK* h = hero();
  if (objw->freg1 > 0.0f) {
    for (int i = 0; i < 3; ++i) objw->posi[i] += (h->posi[i] - objw->posi[i]) / objw->freg1;
    objw->freg1 -= 1.0f;
    return;
  }
  h->spd[1] = kBoostSpeed;
  h->bun0 = kHeroJump;
  if (auto* hw = static_cast<HERO_WORK*>(h->Work.get())) {
    hw->gimm_flag |= PIR_GIMM_GHOSTJUMP;
    hw->spflag2 &= ~PIR_SP2_FLUTTERED;
  }
  objw->bun1 = SUP_STIFF;
  objw->freg1 = kStiffFrames;
}

void SupStiff(OBJWORK* objw) {
  if (objw->freg1 > 0.0f) objw->freg1 -= 1.0f;
  if (objw->freg1 <= 0.0f) objw->bun1 = SUP_GHOST;
  objw->posi[1] += (SysGbl.irqc & 1) ? kShiver : -kShiver;
}

void SupOperation(OBJWORK* objw) {
  SupWORK* s = sup_of(objw);
  GetMichiVec(&objw->rtw, objw->muki);
  if (s->lvl & PAD_RIGHT) {
    s->mispd = kWalkSpeed;
    s->muki = 0;
    s->stat = SUP_WALK;
  } else if (s->lvl & PAD_LEFT) {
    s->mispd = -kWalkSpeed;
    s->muki = 1;
    s->stat = SUP_WALK;
  } else {
    s->mispd = 0;
    s->stat = SUP_STAND;
  }
  if (s->muki == 1) {
    for (int i = 0; i < 3; ++i) objw->muki[i] = -objw->muki[i];
  }
  if (s->trg & PAD_CROSS) objw->spd[1] = kJumpSpeed;
  SupJumpDown(objw);
  objw->posi[1] += objw->spd[1];
  MichiMove(&objw->rtw, s->mispd);
  MichiPosiXZ(&objw->rtw, objw->posi);
}

using StateFunc = void (*)(OBJWORK*);
constexpr StateFunc kStates[] = {nullptr, SupGhost, SupJumpGo, SupStiff, SupOperation};

void ObjMain(OBJWORK* objw) {
  SupWORK* s = sup_of(objw);
  s->lvl = GameGbl.kpd[1].lvl;
  s->trg = GameGbl.kpd[1].trg;
  if (ts_pt_check()) return;
  OBJWORK* h = hero();
  // Every state follows the hero; without one the ghost waits.
  if (!h) return;

  std::memcpy(s->pos_buff.get()[s->pos_cnt], h->posi, sizeof(FVECTOR));
  s->pos_cnt = (s->pos_cnt + 1) & (SUP_RING - 1);

  const int state = objw->bun1;
  if (state > 0 && state < static_cast<int>(sizeof kStates / sizeof kStates[0])) kStates[state](objw);

  if (camera_owns_pad2()) s->lvl = s->trg = 0;
  if ((objw->bun1 == SUP_GHOST || objw->bun1 == SUP_OPERATION) && (s->trg & PAD_SQUARE)) {
    objw->bun1 = SUP_JUMPGO;
    objw->freg1 = kJumpGoFrames;
  }
}

short variant(const float* posi) {
  FVECTOR p = {posi[0], posi[1], posi[2], 1.0f}, v;
  sceVu0ApplyMatrix(v, GameGbl.d_wsm, p);
  if (v[3] < kVariant2Depth) return 1;
  if (v[3] < kVariant4Depth) return 2;
  return 4;
}

void DrawObj(OBJWORK* objw) {
  if (ts_pt_check() || fontDispID == 0) return;
  PsfxMODEL* m = model_of(objw);
  SupWORK* s = sup_of(objw);
  if (!m || !s) return;
  SFXOBJ* o = m->pObj.get();
  if (!o) return;
  SetObjPause(o, static_cast<u_int>(GameGbl.pause_flag));
  SetObjCondition(o, variant(objw->posi));
  objw->rot[1] = wrap(_atan2(objw->muki[0], objw->muki[2]) + kPi);
  m->Rot[1] = objw->rot[1];
  int motion = kMotGhost;
  switch (objw->bun1) {
    case SUP_OPERATION:
      motion = s->stat == SUP_WALK ? kMotWalk : kMotStand;
      break;
    case SUP_JUMPGO:
    case SUP_STIFF:
      motion = kMotJump;
      break;
    default:
      break;
  }
  rvCallMotion(o, &m->ActNum, motion);
  std::memcpy(m->Trans, objw->posi, sizeof(FVECTOR));
  m->Trans[3] = 1.0f;
  place(m);
  SetObjScale(o, &m->Scale);
  ModelDraw(o);
}

}  // namespace

}  // namespace rivera

void rvRivera(OBJWORK* objw) {
  if (objw->bun0 == 0)
    rivera::ObjInit(objw);
  else if (objw->bun0 == 1)
    rivera::ObjMain(objw);
}

void rvSetRivera() {}
