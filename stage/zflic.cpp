/*
 * Runs a vacuum enemy as a state machine. Z_Flic00 sets it up on the first call, then on later
 * calls refreshes the mouth position in ang and runs the Move_Sub handler picked by bun0. The
 * cycle is wait, inhale, charge, vacuum, back, eat; with the hero held it then winds up, spits him
 * out and backs off, otherwise it turns back, and both ways end in wait. Held enemies are marked
 * by step 63 in their own bun0, the held hero by PIR_GIMM_HIDDEN. The wspd set on leaving one
 * state drives the route movement of a later one.
 */
#include "stage/zflic.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "effects/feedback/cv_ougu_a.h"
#include "stage/ugdraw.h"
#include "stage/ugentry.h"
#include "stage/ugmichi.h"
#include "stage/ugmodel.h"
#include "stage/ugse.h"
#include "stage/ugsub.h"
#include "stage/ugzako.h"
#include "stage/ugzmot.h"
#include "stage/zballoon.h"
#include "stage/zwalkvar.h"
#include "system/gamework.h"
#include "world/camera.h"
#include "world/objpir0.h"
#include "world/route.h"

namespace {

typedef void (*MOVESUB)(OBJWORK*, ZAKO_COMMON*);

constexpr int kInhaleFrames = 12, kChargeFrames = 12, kVacuumFrames = 12, kBackFrames = 12;
constexpr int kEatHeroFrames = 59, kEatFrames = 120, kTurnBackFrames = 6, kWindupFrames = 6, kSpitBackFrames = 12;
constexpr float kOuguAhead = 400.0f;
constexpr int kOuguLife = 0x30;
constexpr float kSwell = 2.0f, kSwallowed = 1.66f;
constexpr s32 kChargeSpd = 0x14000, kBackSpd = -0x10000, kSpitSpd = 0x20000, kWaitSpd = 0x10000;
constexpr int kSeInhale = 16, kSeVacuum = 17, kSeChew = 18, kSeSpit = 19;
enum : int { kMotWait = 0x20, kMotCharge = 0x21, kMotVacuum = 0x22, kMotChew = 0x23, kMotSpit = 0x24 };
constexpr s16 kHeld = 63;
constexpr s16 kWalkerType = 0x800, kJumperType = 0x803;
constexpr s16 kCapturedFamily = 2, kCapturedType = 0;

ZAKO_COMMON* work(OBJWORK* objw) { return static_cast<ZAKO_COMMON*>(objw->Work.get()); }
float def_scale(ZAKO_COMMON* w) { return UgZakoDefScale(w->tekipic); }

void motion(ZAKO_COMMON* w, int m) { UgSetMotStat(reinterpret_cast<ZAKO_WORK*>(w), m); }

// Clearing reg0 with the step gives each state a fresh frame count; the spit also relies on 0 to
// know its first frame.
void next(OBJWORK* objw, int state) {
  objw->bun0 = static_cast<s16>(state);
  objw->reg0 = 0;
}

// True once reg0 has reached n (the caller changes state); else counts.
bool after(OBJWORK* objw, int n) {
  // The test comes before the count, so a state entered with reg0 0 and n 12 counts on twelve
  // calls and gets true on the thirteenth.
  if (objw->reg0 >= n) return true;
  ++objw->reg0;
  return false;
}

bool hero_held() {
  HERO_WORK* hw = UgGetPirWork();
  return hw && (hw->gimm_flag & PIR_GIMM_HIDDEN);
}

// The range test's mapping of p by the facing's heading.
void mapped(const float* p, float heading, float* out) {
  // Only the distance along the heading and the height survive; the sideways offset is dropped. At
  // heading 0 this keeps x and ignores z.
  out[0] = std::cos(heading) * p[0] + std::sin(heading) * p[2];
  out[1] = p[1];
}

// Not a pure test: it also rewrites objw->muki from the route, which callers use afterwards.
bool in_range(OBJWORK* objw, const float* p) {
  GetMichiVec(&objw->rtw, objw->muki);
  float r[2];
  GetMichiRotXY(objw->muki, r);
  float a[2], b[2];
  mapped(objw->posi, r[1], a);
  mapped(p, r[1], b);
  const float dx = a[0] - b[0], dy = a[1] - b[1];
  return std::sqrt(dx * dx + dy * dy) < kZVRange;
}

bool holdable(const OBJWORK& o) {
  if (o.stat0 == 3) return o.stat1 == kWalkerType || o.stat1 == kJumperType;
  return o.stat0 == kCapturedFamily && o.stat1 == kCapturedType;
}

// The held hero: 1/16 of the way to the mouth, its route work following.
void pull_hero(OBJWORK* objw) {
  OBJWORK* h = UgGetPirPtr();
  if (h == nullptr || !hero_held()) return;
  // The step shrinks with the gap: with a still mouth, 160 units close by 10, then by 9.375. The
  // hero never quite arrives, so the vacuum state snaps him at its end.
  for (int k = 0; k < 3; ++k) h->posi[k] += (objw->ang[k] - h->posi[k]) / 16.0f;
  UgNearestOnRoute(&h->rtw, h->posi);
}

void UgZFLICKWaitSub(OBJWORK* objw, ZAKO_COMMON*) {
  // Both checks run before the test, so enemies are seized even when the hero is in range.
  const bool hero = UgChkPwScope(objw);
  const int seized = UgChkZakScopeAll(objw);
  if (!hero && !seized) return;
  next(objw, ZV_INHALE);
  FVECTOR at = {objw->posi[0] + objw->muki[0] * kOuguAhead, objw->posi[1], objw->posi[2] + objw->muki[2] * kOuguAhead,
                1.0f};
  cvSetOuguA(at, objw->muki, kOuguLife);
  UgSeOnReq(objw, kSeInhale);
  if (!hero) return;
  GameGbl.cam.mode = CAM_MODE_HANDY;
  if (HERO_WORK* hw = UgGetPirWork()) {
    // This flag selects the spit branch later. A hero who comes into range after this state is not
    // taken, since no other state sets it.
    hw->gimm_flag |= PIR_GIMM_HIDDEN;
    hw->norigimm = objw;
  }
}

void UgZV2Sub(OBJWORK* objw, ZAKO_COMMON* w) {
  UgChkPwScope(objw);  // for its refresh of muki
  UgChkZakScopeAll(objw);
  UgPlyzZakMove(objw);
  if (objw->reg0 >= kInhaleFrames) {
    UgDebPrintf("objw->reg0 %x\n", objw->reg0);
    motion(w, kMotCharge);
    next(objw, ZV_CHARGE);
    objw->freg0 = kSwell * def_scale(w);
    w->wspd = kChargeSpd;
    UgDebPrintf("atackikou\n");
  }
  // Also runs after the change of state, so the charge starts with reg0 at 1 and lasts twelve
  // calls, not thirteen.
  ++objw->reg0;
}

void UgZFLICKAtackSub(OBJWORK* objw, ZAKO_COMMON* w) {
  UgRouteMove(objw, w);
  UgChkZakScopeAll(objw);
  pull_hero(objw);
  UgPlyzZakMove(objw);
  if (after(objw, kChargeFrames)) next(objw, ZV_VACUUM);
}

void UgZFLICKVacuumSub(OBJWORK* objw, ZAKO_COMMON* w) {
  UgChkZakScopeAll(objw);
  pull_hero(objw);
  UgPlyzZakMove(objw);
  if (!after(objw, kVacuumFrames)) return;
  motion(w, kMotVacuum);
  UgSeOnReq(objw, kSeVacuum);
  next(objw, ZV_BACK);
  w->wspd = kBackSpd;
  OBJWORK* h = UgGetPirPtr();
  // From here the hero is no longer pulled; he stays at this point until the windup ends.
  if (h && hero_held())
    for (int k = 0; k < 3; ++k) h->posi[k] = objw->posi[k];
}

void UgZFLICKTurnSub(OBJWORK* objw, ZAKO_COMMON* w) {
  UgRouteMove(objw, w);
  if (!after(objw, kBackFrames)) return;
  motion(w, kMotChew);
  UgSeOnReq(objw, kSeChew);
  next(objw, ZV_EAT);
  objw->freg0 = def_scale(w) * kSwallowed;
}

void UgZFLICKEatSub(OBJWORK* objw, ZAKO_COMMON* w) {
  UgPlyzZakDie(objw);
  // A held hero shortens the meal: reg0 must pass 59, so the spit follows on the 61st call,
  // against the 121st without him.
  if (hero_held()) {
    if (objw->reg0 > kEatHeroFrames) {
      motion(w, kMotSpit);
      UgSeOffReq(objw, kSeChew);
      UgSeOnReq(objw, kSeSpit);
      next(objw, ZV_SPIT_WINDUP);
      w->wspd = kSpitSpd;
      return;
    }
    ++objw->reg0;
    return;
  }
  if (!after(objw, kEatFrames)) return;
  motion(w, kMotWait);
  UgSeOffReq(objw, kSeChew);
  next(objw, ZV_TURN_BACK);
  objw->freg0 = def_scale(w);
}

// wspd is still kBackSpd from the vacuum state, so the enemy keeps backing until UgRouteMove stops
// it at 0.
void UgZFLICKTurn2Sub(OBJWORK* objw, ZAKO_COMMON* w) {
  UgRouteMove(objw, w);
  if (!after(objw, kTurnBackFrames)) return;
  next(objw, ZV_WAIT);
  w->michinori = 0;
  w->wspd = kChargeSpd;
}

void UgZFLICKGero0Sub(OBJWORK* objw, ZAKO_COMMON* w) {
  UgRouteMove(objw, w);
  if (!after(objw, kWindupFrames)) return;
  next(objw, ZV_SPIT);
  // The throw starts from the mouth, so the hero is moved there before the spit computes his
  // speed.
  if (OBJWORK* h = UgGetPirPtr())
    for (int k = 0; k < 3; ++k) h->posi[k] = objw->ang[k];
}

// The landing point of the spit: route kZVLandRoute at kZVLandAt, or at
// its end when it is shorter; false when the area has no such route.
bool landing(RT_WRK* rtw, float* at) {
  SetRouteNo(rtw, kZVLandRoute);
  if (rtw->rtp == nullptr) return false;
  s32 m = kZVLandAt;
  const s32 end = ug_fx12(GetRouteLength(rtw->rtp.get()));
  // Clamped to the route's end, so a short route still gives a landing point.
  if (end < m) m = end;
  SetMichinori(rtw, m);
  MichiPosi(rtw, at);
  return true;
}

void UgZFLICKGeroSub(OBJWORK* objw, ZAKO_COMMON* w) {
  OBJWORK* h = UgGetPirPtr();
  if (objw->reg0 == 0) {
    for (float& s : objw->spd) s = 0.0f;
    FVECTOR l;
    // A copy, so the hero's own route work changes only when a landing point is found.
    RT_WRK r = h ? h->rtw : RT_WRK{};
    if (h && landing(&r, l)) {
      // An even share of the gap per frame. Lift and gravity come on top: over N frames they add N
      // * lift + gravity * N(N - 1) / 2 to the height.
      for (int k = 0; k < 3; ++k) objw->spd[k] = (l[k] - h->posi[k]) / kZVSpitFrames;
      objw->spd[1] += kZVSpitLift;
      objw->spd[3] = kZVSpitGravity;
      h->rtw = r;
    } else {
      std::printf("vacuum: no route %d to land on\n", kZVLandRoute);  // the hero stays where it is
    }
    GameGbl.cam.mode = CAM_MODE_HANDY;
  }
  if (objw->reg0 >= kZVSpitFrames) {
    // Reached even without a landing route, so the hero is always let go after kZVSpitFrames.
    if (HERO_WORK* hw = UgGetPirWork()) hw->gimm_flag &= ~static_cast<u32>(PIR_GIMM_HIDDEN);
    motion(w, kMotWait);
    next(objw, ZV_SPIT_BACK);
    objw->freg0 = def_scale(w);
    w->wspd = kBackSpd;
    return;
  }
  if (h) {
    for (int k = 0; k < 3; ++k) h->posi[k] += objw->spd[k];
    UgNearestOnRoute(&h->rtw, h->posi);
  }
  objw->spd[1] += objw->spd[3];
  ++objw->reg0;
}

void UgZFLICKGero2Sub(OBJWORK* objw, ZAKO_COMMON* w) {
  UgRouteMove(objw, w);
  if (!after(objw, kSpitBackFrames)) return;
  next(objw, ZV_WAIT);
  w->michinori = 0;
  w->wspd = kWaitSpd;
  // Ends the camera mode set when the hero was taken; the turn-back path skips this, as it never
  // changed the camera.
  CamRelease(kZVCamRelease);
}

// Indexed by bun0. Entry 0 is null because Z_Flic00 handles step 0 itself, and a new state needs
// the bound of 11 there raised too.
constexpr MOVESUB Move_Sub[11] = {nullptr,         UgZFLICKWaitSub,   UgZFLICKAtackSub, UgZFLICKTurnSub,
                                  UgZFLICKEatSub,  UgZFLICKVacuumSub, UgZFLICKTurn2Sub, UgZFLICKGero0Sub,
                                  UgZFLICKGeroSub, UgZFLICKGero2Sub,  UgZV2Sub};

void flic_start(OBJWORK* objw, ZAKO_COMMON* w) {
  const bool row = tekidata.zako_flic00 && objw->option >= 0 &&
                   (ZAKODataBuffp == nullptr || objw->option < UgTekiRows(TS_ZAKO_FLIC00, sizeof(ZAKO_FLIC00)));
  // An option outside the table leaves movetbl as it was.
  if (row) w->movetbl = &tekidata.zako_flic00[objw->option];
  // x and z from its spawn route (a stage, enemy or carried route).
  objw->reg7 = kZVRouteMax;
  UgSetRoutePos(objw, 0);
  // Seeds ang from the far position, taken with reg7 at kZVRouteMax; the second UgSetRoutePos then
  // places the enemy with reg7 at 0.
  for (int k = 0; k < 4; ++k) objw->ang[k] = objw->posi[k];
  objw->reg7 = 0;
  UgSetRoutePos(objw, 0);
  w->michinori = 0;
  UgModelSetT(objw, w->tekipic, UgDrawGeneralT, UgDrawGeneralMirT);
  w->motno = static_cast<s32>(UG_MOT_REQ | kMotWait);
  objw->freg0 = def_scale(w);
  next(objw, ZV_WAIT);
  GetMichiVec(&objw->rtw, objw->muki);
  GetMichiRotXY(objw->muki, objw->rot);
}

// Every held object of the kinds the vacuum holds.
template <class F>
void each_held(F f) {
  for (OBJWORK& o : ObjWorkBuff)
    if (o.bun0 == kHeld && holdable(o)) f(o);
}

}  // namespace

bool UgChkPwScope(OBJWORK* objw) {
  OBJWORK* h = UgGetPirPtr();
  return h != nullptr && in_range(objw, h->posi);
}

int UgChkZakScopeAll(OBJWORK* objw) {
  int seized = 0;
  for (const s16 family : {static_cast<s16>(3), kCapturedFamily})
    for (OBJWORK& o : ObjWorkBuff) {
      // Objects already held are skipped, so the result is 1 only when this call seized something
      // new.
      if (o.stat0 != family || !holdable(o) || o.bun0 == kHeld || !in_range(objw, o.posi)) continue;
      o.bun0 = kHeld;
      seized = 1;
    }
  return seized;
}

void UgPlyzZakMove(OBJWORK* objw) {
  each_held([objw](OBJWORK& o) {
    for (int k = 0; k < 3; ++k) {
      o.posi[k] += (objw->ang[k] - o.posi[k]) / 16.0f;
      // A sixteenth of UG_PI per call on each axis, a full turn in 32 calls.
      o.rot[k] = UgAngWrap(o.rot[k] + UG_PI / 16.0f);
    }
  });
}

void UgPlyzZakDie(OBJWORK*) {
  // Walkers and jumpers go one per call; captured enemies wait until none of those is held, then
  // all go in one call.
  for (OBJWORK& o : ObjWorkBuff)
    if (o.stat0 == 3 && o.bun0 == kHeld && holdable(o)) {
      UgInitBalloonHitDead(&o, work(&o));
      return;
    }
  each_held([](OBJWORK& o) { UgInitBalloonHitDead(&o, work(&o)); });
}

void UgRouteMove(OBJWORK* objw, ZAKO_COMMON* w) {
  s32 m = w->michinori + w->wspd;
  // Clamping to 0..kZVRouteMax lets states overshoot: from 0x20000 at -0x10000 a call, the third
  // call and later ones stay at 0.
  if (m < 0) m = 0;
  if (m > kZVRouteMax) m = kZVRouteMax;
  w->michinori = m;
  SetMichinori(&objw->rtw, m);
  UgMichiPosi2(&objw->rtw, objw->posi);
}

void Z_Flic00(OBJWORK* objw) {
  ZAKO_COMMON* w = work(objw);
  if (w == nullptr) return;
  if (objw->bun0 == 0) {
    flic_start(objw, w);
    return;
  }
  // Must precede the handler, which pulls its catch toward ang and throws the hero from it.
  UgSfxTarns(objw, kZVMouthPart, objw->ang);
  if (objw->bun0 > 0 && objw->bun0 < 11) Move_Sub[objw->bun0](objw, w);
  UgyobjScaleUp(objw, objw->freg0, 8.0f);
  UgZSe(objw, w->tekipic);
  UgZMot(objw, w->tekipic);
}
