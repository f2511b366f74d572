/*
 * Moves a train and a swinging boat along routes and carries the hero on them. The Set functions
 * claim the objects; each object's first step builds its hit map and look, and later steps move
 * it. Both keep their change of route distance for the frame in reg3 and copy it to the hero's
 * gimspd while he rides. Position comes first, then the hit matrix built from it, which also
 * places the chimney smoke and the drawn boat.
 */
#include "stage/gimride.h"

#include <cmath>
#include <cstdio>

#include "effects/feedback/cvfeedback.h"
#include "effects/fire/cvfire.h"
#include "render/light.h"
#include "render/sfxobj.h"
#include "render/vpo.h"
#include "stage/gimfunc.h"
#include "stage/gimmech.h"
#include "stage/gimstage.h"
#include "stage/ugout.h"
#include "stage/ugsub.h"
#include "stage/zballoon.h"
#include "system/gamework.h"
#include "world/k_math.h"
#include "world/objpir0.h"
#include "world/route.h"

namespace {

constexpr float kTrainScale = 7.0f;
constexpr float kTrainHitScale = 1.05f;
constexpr int kTrainAct = 2;
constexpr float kTrainTurn = 20.0f;
constexpr FVECTOR kChimney = {0.0f, -272.0f, -130.0f, 1.0f};

// The boat's swing: start angle, speed, damping outside the middle third,
// the pull back to the lowest point and the push of a thrown enemy.
constexpr float kBoatTheta0 = GIM_PI / 6.0f;
constexpr float kBoatOmega0 = GIM_PI / 640.0f;
constexpr float kBoatDamping = 0.9991f;
constexpr float kBoatPull = GIM_PI / 4000.0f;
constexpr float kBoatPush = GIM_PI / 200.0f;
constexpr float kBoatCentre = 587.0f;
constexpr float kBoatReach = 273.0f * 0.5f;
constexpr float kBoatRadius = 320.0f;
constexpr float kBoatHitRadius = 136.0f;
constexpr float kBoatHitDepth = 50.0f;

void train_draw(OBJWORK* objw) {
  PsfxMODEL* m = GimModelOf(objw);
  SFXOBJ* o = m ? m->pObj.get() : nullptr;
  if (o == nullptr) return;
  SetObjPause(o, static_cast<u_int>(GameGbl.pause_flag));
  SetObjClipFlag(o, 0);
  SetObjCondition(o, GimDepthCondition(objw->posi, 144.0f, 512.0f));
  FMATRIX *nl = nullptr, *lc = nullptr;
  GimRouteLights(objw, &nl, &lc);
  const float rot[3] = {0.0f, objw->ang[1], 0.0f};
  GimDrawModel(m, objw->posi, rot, nl, lc);
}

// hpo_mat, and the chimney point in rot.
void train_place(OBJWORK* objw, GIMWORK* g) {
  // The order matters: the matrix is built from posi, and the chimney point from the matrix.
  MichiPosi(&objw->rtw, objw->posi);
  GimHpoMatrix(objw, g);
  FVECTOR c = {kChimney[0], kChimney[1], kChimney[2], kChimney[3]};
  sceVu0ApplyMatrix(objw->rot, g->hpo_mat, c);
}

void train_init(OBJWORK* objw) {
  const bool loco = objw->bun1 == 0;
  GIMWORK* g = GimNewGimWork(objw, rvGimPackHitMap(loco ? 1 : 2), kTrainHitScale);
  // The model is asked for only once the hit map record exists. If either fails the slot is given
  // back, so train_main can count on both.
  PsfxMODEL* m =
      g ? GimNewModel(objw, loco ? GIM_TRAIN_LOCO_MODEL : GIM_TRAIN_CAR_MODEL, kTrainAct, kTrainScale) : nullptr;
  if (m == nullptr) {
    GimFreeObj(objw);
    return;
  }
  objw->ang[1] = GimAngWrap(GimRouteHeading(objw));
  objw->reg1 = objw->reg3 = 0;
  objw->freg3 = 0.0f;
  train_place(objw, g);
  objw->Draw = train_draw;
  objw->bun0 += 1;
}

void train_main(OBJWORK* objw) {
  GIMWORK* g = GimWorkOf(objw);
  // Closes a twentieth of the gap each frame. The inner wrap picks the short way round: from 3.0
  // to -3.0 the gap is -6.0, wrapped to 0.283, so the heading becomes about 3.014.
  objw->ang[1] = GimAngWrap(objw->ang[1] + GimAngWrap(GimRouteHeading(objw) - objw->ang[1]) / kTrainTurn);
  const OBJWORK* h = GimHero();
  // reg1 latches the start, so the train keeps running if the hero drops back. Only the
  // locomotive, bun1 0, asks for smoke, and only once.
  if (objw->reg1 == 0 && h && h->posi[1] < GIM_TRAIN_START_Y) {
    objw->reg1 = 1;
    if (objw->bun1 == 0) cvSetSmokeE(objw->rot);
  }
  if (objw->reg1) {
    objw->reg3 = GIM_TRAIN_SPEED;
    MichiMove(&objw->rtw, GIM_TRAIN_SPEED);
  }
  // h needs no test here, since GimHeroRides is false without a hero. Before the start reg3 is
  // still 0.
  if (GimHeroRides(objw)) static_cast<HERO_WORK*>(h->Work.get())->gimspd = objw->reg3;
  train_place(objw, g);
}

constexpr GIMSTEP kTrainTbl[2] = {train_init, train_main};

void viking_draw(OBJWORK* objw) {
  GIMWORK* g = GimWorkOf(objw);
  auto* vpo = ee_ptr<VPOINFO>(static_cast<u32>(objw->reg1));
  if (g == nullptr || objw->reg1 == 0) return;
  FMATRIX m;
  // The boat is drawn through its hit matrix, so picture and footing stay together.
  sceVu0MulMatrix(m, GameGbl.wsm, g->hpo_mat);
  tsDrawVpoi(m, vpo, 0);
}

void viking_init(OBJWORK* objw) {
  GIMWORK* g = GimNewGimWork(objw, rvGimPackHitMap(1), 1.0f);
  if (g == nullptr) {
    GimFreeObj(objw);
    return;
  }
  VPOINFO* boat = tsget_vpoinfo(0);
  // The register keeps the boat's address as a number; 0 means nothing is drawn while the swing
  // goes on.
  objw->reg1 = boat ? static_cast<s32>(ee_addr(boat)) : 0;
  MichiPosiXZ(&objw->rtw, objw->posi);
  objw->ang[1] = GimAngWrap(GimRouteHeading(objw) - GIM_PI / 2.0f);
  objw->reg3 = 0;
  objw->freg3 = 0.0f;
  // The angle runs from 0 to GIM_PI, with the lowest point at half of that.
  objw->freg0 = kBoatTheta0;
  objw->freg2 = GIM_PI;
  objw->freg4 = kBoatOmega0;
  objw->freg5 = 0.0f;
  objw->freg6 = GIM_PI / 8.0f;
  GimHpoMatrix(objw, g);
  objw->Draw = viking_draw;
  objw->bun0 += 1;
}

void viking_main(OBJWORK* objw) {
  GIMWORK* g = GimWorkOf(objw);
  float& theta = objw->freg0;
  float& omega = objw->freg4;
  // The hit test stands first so that an enemy bursts even when no push follows. The push lowers
  // the angle, which raises the route distance, so it applies only if the last frame's reg3 was
  // not already falling.
  if (rvBalloonHit(objw) != 0 && objw->reg3 >= 0) omega -= kBoatPush;
  theta += omega;
  if (theta > 2.0f * GIM_PI / 3.0f || theta < GIM_PI / 3.0f) omega *= kBoatDamping;
  // The pull has a fixed size and only changes sign at the lowest point.
  omega += theta > GIM_PI / 2.0f ? -kBoatPull : kBoatPull;
  // At either end the boat stops dead, and the pull then starts it back.
  if (theta < 0.0f) {
    theta = 0.0f;
    omega = 0.0f;
  } else if (theta > GIM_PI) {
    theta = GIM_PI;
    omega = 0.0f;
  }
  const s32 old = GetMichinori(&objw->rtw);
  // 20.12 route distance, falling as the angle grows. At a third of GIM_PI the cosine is 0.5,
  // giving 68.25 + 587 = 655.25 units.
  const s32 now = static_cast<s32>(std::cos(theta) * 4096.0f * kBoatReach) + static_cast<s32>(kBoatCentre) * FX12_ONE;
  objw->reg3 = now - old;
  SetMichinori(&objw->rtw, now);
  MichiPosiXZ(&objw->rtw, objw->posi);
  // Smaller y is higher: the lowest point gives 240, and the starting angle, with sine 0.5, gives
  // 160 + 240 - 320 = 80.
  const float y = kBoatRadius * std::sin(theta) + GIM_VIKING_Y - kBoatRadius;
  // Needs the old height, so it comes before posi is overwritten.
  objw->freg3 = y - objw->posi[1];
  objw->posi[1] = y;
  if (GimHeroRides(objw)) static_cast<HERO_WORK*>(GimHero()->Work.get())->gimspd = objw->reg3;
  GimHpoMatrix(objw, g);
}

constexpr GIMSTEP kVikingTbl[2] = {viking_init, viking_main};

}  // namespace

void ObjGimTrain(OBJWORK* objw) { GimStep(objw, kTrainTbl); }
void ObjGimViking(OBJWORK* objw) { GimStep(objw, kVikingTbl); }

void SetGimTrain() {
  if (OBJWORK* o =
          GimNewObj("SetGimTrain", GIM_TYPE_TRAIN, GIM_PRIORITY, GIM_TRAIN_ROUTE, GIM_TRAIN_LOCO_CNT * FX12_ONE))
    o->bun1 = 0;
  // The first car trails the locomotive by 336 units and the rest follow 256 apart. A full pool
  // drops single cars, not the whole loop.
  for (int cnt : GIM_TRAIN_CAR_CNT) {
    if (OBJWORK* o = GimNewObj("SetGimTrain", GIM_TYPE_TRAIN, GIM_PRIORITY, GIM_TRAIN_ROUTE, cnt * FX12_ONE))
      o->bun1 = 1;
  }
}

void SetGimViking() {
  if (OBJWORK* o =
          GimNewObj("SetGimViking", GIM_TYPE_VIKING, GIM_PRIORITY, GIM_VIKING_ROUTE, GIM_VIKING_CNT * FX12_ONE))
    o->posi[1] = GIM_VIKING_Y;
}

int rvBalloonHit(OBJWORK* boat) {
  int next = 0;
  while (OBJWORK* b = UgGetOBJWORKD(BLN_FAMILY, BLN_TYPE_NORMAL, next, &next)) {
    const float dx = b->posi[0] - boat->posi[0], dy = b->posi[1] - boat->posi[1], dz = b->posi[2] - boat->posi[2];
    // Accepts an enemy less than 136 away across the ground whose y is 0 to just under 50 greater
    // than the boat's.
    if (std::sqrt(dx * dx + dz * dz) >= kBoatHitRadius || dy < 0.0f || dy >= kBoatHitDepth) continue;
    // Taken while the enemy's slot is still valid. The sign tells the side, and an angle of
    // exactly 0 counts as -1.
    const float a = GimAngWrap(_atan2(dx, dz) - boat->ang[1]);
    // The enemy bursts as any struck one does, its slot given back whole.
    cvSetEnemyBreak(b);
    if (OBJWORK* h = GimHero()) {
      h->reg0 &= ~PIR_R0_HOLD;
      auto* hw = static_cast<HERO_WORK*>(h->Work.get());
      // The hero must let go of this enemy before its slot is freed, or he would keep pointing at
      // it.
      if (hw && hw->mochifuku.get() == b) hw->mochifuku = nullptr;
    }
    UgOutFlagDieSet(static_cast<int>(b->htblid));
    UgFreeOBJWORK(b);
    // One enemy at most is burst per call; the search ends once a slot has been freed.
    return a > 0.0f ? 1 : -1;
  }
  return 0;
}
