/*
 * Runs a breakable route-placed object as a state machine indexed by bun0. G_Fix00 sets the object
 * up from its placement row, calls the state's handler through Move_Sub, then does the hit, pose,
 * movement, sound and motion work. The path goes from waiting, through an optional
 * switch-triggered rise, to standby, where a touch can start the break and the fall. Handlers
 * mostly steer by setting spd, which G_Fix00 adds to posi later in the same frame.
 */
#include "stage/gimfix.h"

#include "bosses/dvgbl.h"
#include "render/sfxmot.h"
#include "stage/ugdraw.h"
#include "stage/ugentry.h"
#include "stage/ugmichi.h"
#include "stage/ugmodel.h"
#include "stage/ugout.h"
#include "stage/ugse.h"
#include "stage/ugstandin.h"
#include "stage/ugsub.h"
#include "stage/ugzako.h"
#include "stage/ugzmot.h"
#include "stage/zfly.h"
#include "world/objwork.h"

namespace {

typedef void (*MOVESUB)(OBJWORK*, ZAKO_WORK*);

// Y grows downward: the rise is negative and gravity positive.
constexpr float kRiseSpeed = -3.0f, kBreakLift = 0.05f, kFallGravity = 0.5f;

GIMM_FIX00* row(ZAKO_WORK* w) { return static_cast<GIMM_FIX00*>(w->movetbl.get()); }

// G_Fix00 still increments timer at the end of the frame, so the new state's handler normally
// first sees 1, not 0.
void next(OBJWORK* objw, ZAKO_WORK* w, int state) {
  objw->bun0 = static_cast<s16>(state);
  w->timer = 0;
}

bool object_model(int p) { return p >= 80 && p <= 83; }

void Fix00WaitSub(OBJWORK* objw, ZAKO_WORK* w) {
  const ZAKO_BORN& z = row(w)->zgene;
  if (z.look & 1) {
    if (!UgPWSwitchCheck(z.herootno, z.heroot)) return;
    next(objw, w, GF_RISE);
  } else {
    next(objw, w, GF_STANDBY);
  }
}

// The hero's hitram is updated for any species, but only 72, 74, 80 and 81 break. A balloon hit
// works without a hero; the horizontal speed is then left as it was.
void Fix00StandbySub(OBJWORK* objw, ZAKO_WORK* w) {
  HITTBL2* hit = UgZakoDefHITTBL2(w->tekipic);
  if (hit == nullptr) return;
  OBJWORK* hero = UgGetPirPtr();
  int touched = 0;
  if (hero) {
    touched = UgZakoPWHitCheck4(objw, hit);
    hero->hitram = static_cast<s16>(hero->hitram | touched);
  }
  if (UgBalloonHitCheck3(objw, hit)) touched = 1;
  const int p = w->tekipic;
  if (touched == 0 || (p != 72 && p != 74 && p != 80 && p != 81)) return;
  if (hero) {
    objw->spd[0] = hero->spd[0];
    objw->spd[2] = hero->spd[2];
  }
  next(objw, w, GF_BREAK);
}

// The old model is released before the broken one takes its place.
void Fix00BrkInitSub(OBJWORK* objw, ZAKO_WORK* w) {
  UgFreeSfxOBJ(objw);
  UgModelSetT(objw, UgFixBrokenSpecies(w->tekipic), UgDrawGeneralT, UgDrawGeneralMirT);
  if (SFXOBJ* sfx = UgGetSfx(ug_holder(objw))) SetActIp(sfx, 2);
  objw->spd[1] = kBreakLift;
  UgSeOnReq(objw, 16);
  next(objw, w, GF_FALL);
}

void Fix00BrkSub(OBJWORK* objw, ZAKO_WORK* w) {
  objw->spd[1] += kFallGravity;
  if (w->timer >= GF_FALL_FRAMES) next(objw, w, GF_BROKEN);
}

void Fix00BrkDieSub(OBJWORK*, ZAKO_WORK*) {}

void Fix00MoveSub(OBJWORK* objw, ZAKO_WORK* w) {
  // The mask gives 0 to 31, so the shake is 0 to 7.75 units; a random 60 gives 4, hence 1.0. It is
  // added to the saved home position, so it never accumulates.
  objw->posi[0] = objw->ang[0] + static_cast<float>((64 - dvGetRand()) & 31) * 0.25f;
  objw->posi[2] = objw->ang[2] + static_cast<float>((64 - dvGetRand()) & 31) * 0.25f;
  objw->spd[1] = kRiseSpeed;
  if (w->timer < GF_RISE_FRAMES) return;
  objw->spd[1] = 0.0f;
  objw->posi[0] = objw->ang[0];
  objw->posi[2] = objw->ang[2];
  next(objw, w, GF_STANDBY);
}

constexpr MOVESUB Move_Sub[7] = {nullptr,     Fix00WaitSub,   Fix00StandbySub, Fix00BrkInitSub,
                                 Fix00BrkSub, Fix00BrkDieSub, Fix00MoveSub};

bool has_row(OBJWORK* objw) {
  // The upper bound is checked only when ZAKODataBuffp is set.
  if (!tekidata.gimm_fix00 || objw->option < 0) return false;
  return ZAKODataBuffp == nullptr || objw->option < UgTekiRows(TS_GIMM_FIX00, sizeof(GIMM_FIX00));
}

void fix_start(OBJWORK* objw, ZAKO_WORK* w) {
  GIMM_FIX00* r = &tekidata.gimm_fix00[objw->option];
  w->movetbl = r;
  if (object_model(w->tekipic))
    UgModelSetV(objw, w->tekipic, UgDrawGeneralT, nullptr);
  else
    UgModelSetT(objw, w->tekipic, UgDrawGeneralT, UgDrawGeneralMirT);
  UgRoute2World2(w->gmp, &objw->rtw, objw->posi, objw->reg6, objw->reg7, 0);
  // ang keeps the home position, not angles, so this copy must follow the route conversion that
  // fills posi.
  for (int k = 0; k < 4; ++k) objw->ang[k] = objw->posi[k];
  objw->spd[1] = 0.0f;
  // pad0 is the yaw in degrees.
  objw->rot[1] = UgAngWrapF(static_cast<float>(r->pad0) * UG_PI2 / 360.0f);
  w->gspd = 1.0f;
  UgSetLight(objw, r->lno0, r->lno1, -1, 0, objw->posi[1], 1);
  next(objw, w, GF_WAIT);
}

}  // namespace

// 80 to 83 share the broken models of 72, 74, 76 and 78: both 72 and 80 give 73.
int UgFixBrokenSpecies(int p) {
  switch (p) {
    case 80:
      return 73;
    case 81:
      return 75;
    case 82:
      return 77;
    case 83:
      return 79;
    default:
      return p + 1;
  }
}

void UgCactusBrk(OBJWORK*) {}

void G_Fix00(OBJWORK* objw) {
  auto* w = static_cast<ZAKO_WORK*>(objw->Work.get());
  if (w == nullptr || objw->bun0 == GF_HELD) return;
  if (ug_set_up(
          objw, w, [objw] { return has_row(objw); }, fix_start))
    return;
  if (objw->bun0 > 0 && objw->bun0 < 7) Move_Sub[objw->bun0](objw, w);
  // Reads the row through movetbl, so setup must have run first.
  if (UgZHitJob(objw, reinterpret_cast<ZAKO_COMMON*>(w), &row(w)->zgene) == -1) return;
  UgPoseZako1(objw, w->flag2);
  if (objw->stat0 == 0) return;  // re-typed away
  for (int k = 0; k < 3; ++k) objw->posi[k] += objw->spd[k];
  UgZSe(objw, w->tekipic);
  UgZMot(objw, w->tekipic);
  ++w->timer;
}
