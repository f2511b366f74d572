/*
 * Runs three kinds of enemy: one flies to a target point and hovers, one jumps to a target and
 * lands, and one idles until the hero passes and then walks its route. objw->option picks a row of
 * tekidata, which the start function stores in movetbl and the state functions read back. In the
 * frame functions at the end, bun0 indexes a table of state functions; next changes it and clears
 * the timer. The flying and jumping states leave their speed in spd, and the frame function adds
 * it to the position after the hit job.
 */
#include "stage/zalc.h"

#include <cmath>

#include "bosses/dvgbl.h"
#include "effects/environment/cvenv.h"
#include "effects/feedback/cvfeedback.h"
#include "effects/water/nobbwave.h"
#include "platform/ee/arith.h"
#include "stage/ugdraw.h"
#include "stage/uggim.h"
#include "stage/ugmichi.h"
#include "stage/ugmodel.h"
#include "stage/ugse.h"
#include "stage/ugstandin.h"
#include "stage/ugsub.h"
#include "stage/ugzako.h"
#include "stage/ugzmot.h"
#include "stage/zfly.h"
#include "stage/zwalk00.h"
#include "system/gamework.h"
#include "world/raycrs.h"
#include "world/route.h"

namespace {

constexpr float kGrowDiv = 8.0f;
constexpr float kHopSpeed = 7.5f, kHopGravity = 0.5f;
constexpr float kFishLevel = 20.0f;
constexpr s16 kFlagJumpBegun = 0x4;

ZAKO_WORK* zw(void* w) { return static_cast<ZAKO_WORK*>(w); }

// The frame functions add one to timer at their end, so a state entered from another state's
// function first runs with timer at 1, not 0.
void next(OBJWORK* objw, ZAKO_WORK* w, int state) {
  objw->bun0 = static_cast<s16>(state);
  w->timer = 0;
}

void motion(void* w, int m) { UgSetMotStat(zw(w), m); }

// The data's times are used as divisors, so 0 and negative ones count as one frame.
int frames(s16 t) { return t > 0 ? t : 1; }

// A pad1 of 1 marks a child that the start functions of the flying and jumping kinds set to scale
// 0; it grows from there to the scale of its tekipic.
void grow(OBJWORK* objw, ZAKO_WORK* w) {
  if (objw->pad1 == 1) UgyobjScaleUp(objw, UgZakoDefScale(w->tekipic), kGrowDiv);
}

// The bulge b of half-time n, turned by pitch and yaw.
void bulge(float* b, float width, float height, float pitch, float yaw) {
  // Pitch leans the height part forward or back, then yaw turns both parts about the vertical: at
  // 0 and 0 the result is (width, height, 0), at a yaw of a quarter turn (0, height, -width).
  const float y = height * std::cos(pitch), z = height * std::sin(pitch);
  b[0] = width * std::cos(yaw) + z * std::sin(yaw);
  b[1] = y;
  b[2] = -width * std::sin(yaw) + z * std::cos(yaw);
}

bool on_row(OBJWORK* objw, const void* table, TekiSection k, int size) {
  if (!table || objw->option < 0) return false;
  return ZAKODataBuffp == nullptr || objw->option < UgTekiRows(k, size);
}

// ---- The flying child.

ZAKO_FALC00* frow(ZAKO_FALC_WORK* w) { return static_cast<ZAKO_FALC00*>(w->z.movetbl.get()); }

// Step 1 of the flying and jumping children: on to step 2 once the hero
// passes the row's trigger (at once without one).
template <class W>
void after_trigger(OBJWORK* objw, W* w) {
  const auto* z = static_cast<const ZAKO_BORN*>(w->z.movetbl.get());
  if (z->herootno >= 0 && !UgPWSwitchCheck(z->herootno, z->heroot)) return;
  next(objw, &w->z, 2);
}

void Fhai11_Stop_Sub(OBJWORK* objw, ZAKO_FALC_WORK* w) { after_trigger(objw, w); }

void Fhai11_Stop2_Sub(OBJWORK* objw, ZAKO_FALC_WORK* w) {
  ZAKO_FALC00* r = frow(w);
  if (w->z.timer < r->wait) return;
  const int t = frames(r->time);
  // With a route of its own and a target on a route, the child slides along its route: reg0 is the
  // route distance per frame and spd[1] the even height change. ang holds the target position
  // here, not angles.
  if (objw->reg6 != -1 && r->pad2 != -1) {
    objw->reg0 = (ug_fx12(r->pad3) - objw->reg7) / t;
    objw->spd[1] = (objw->ang[1] - objw->posi[1]) / static_cast<float>(t);
    UgRoute2World2(w->z.gmp, &objw->rtw, objw->posi, objw->reg6, objw->reg7, 0);
    next(objw, &w->z, ZC_FLY_ROUTE);
    return;
  }
  SetTekiSpd(objw, r, w->acc);
  for (int k = 0; k < 4; ++k) objw->muki[k] = objw->spd[k];
  next(objw, &w->z, ZC_FLY);
}

void Fhai11_Fly_Sub(OBJWORK* objw, ZAKO_FALC_WORK* w) {
  const int t = frames(frow(w)->time);
  for (int k = 0; k < 3; ++k) objw->spd[k] += w->acc[k];
  // lip climbs towards 4096 over the flight: frame 15 of 60 gives 1024.
  w->z.ltw.lip = static_cast<float>(w->z.timer) * 4096.0f / static_cast<float>(t);
  if (w->z.timer < t) return;
  for (float& s : objw->spd) s = 0.0f;
  next(objw, &w->z, ZC_FLY_HOVER);
}

void Fhai11_Stop3_Sub(OBJWORK*, ZAKO_FALC_WORK*) {}

void Fhai11_RFly_Sub(OBJWORK* objw, ZAKO_FALC_WORK* w) {
  objw->reg7 += objw->reg0;
  // The route call sets posi anew, but the height is steered by spd[1], so it is saved and put
  // back.
  const float y = objw->posi[1];
  UgRoute2World2(w->z.gmp, &objw->rtw, objw->posi, objw->reg6, objw->reg7, 0);
  objw->posi[1] = y;
  if (w->z.timer < frames(frow(w)->time)) return;
  for (float& s : objw->spd) s = 0.0f;
  next(objw, &w->z, ZC_FLY_HOVER);
}

typedef void (*FSUB)(OBJWORK*, ZAKO_FALC_WORK*);
// Indexed by bun0. Z_FAlc00 lets 1 to 5 through, so a state added here needs that limit raised
// too.
constexpr FSUB Falc_Move_Sub[6] = {nullptr,        Fhai11_Stop_Sub,  Fhai11_Stop2_Sub,
                                   Fhai11_Fly_Sub, Fhai11_Stop3_Sub, Fhai11_RFly_Sub};

void falc_start(OBJWORK* objw, ZAKO_FALC_WORK* w) {
  ZAKO_FALC00* r = &tekidata.zako_falc00[objw->option];
  ZAKO_WORK* z = &w->z;
  z->movetbl = r;
  UgModelSetT(objw, z->tekipic, UgDrawGeneralT, UgDrawGeneralMirT);
  motion(z, 0x11);
  if (objw->pad1 == 1) UgyobjScaleSet(objw, 0.0f);
  z->flag = 0;
  const int p = z->tekipic;
  if (p == 9 || p == 39 || p == 42) z->flag = 32;
  if (p == 19) {
    UgSeOnReq(objw, 17);
    objw->reg3 = r->pad0 < 2 ? 120 : r->pad0;
  }
  if (p == 23) {
    UgSeOnReq(objw, 16);
    cvSetElvilA(objw);
  }
  UgRoute2World2(z->gmp, &objw->rtw, objw->posi, objw->reg6, objw->reg7, 0);
  for (int k = 0; k < 3; ++k) objw->ang[k] = r->posi[k];
  objw->ang[3] = 1.0f;
  if (r->pad2 != -1) {
    RT_WRK t{};
    w->tmcn = ug_fx12(r->pad3);
    UgRoute2World2(nullptr, &t, objw->ang, r->pad2, static_cast<s32>(w->tmcn), 0);
    if (r->pad2 & UG_ROUTE_GIMMICK) {
      OBJWORK* g = UgGetGimOBJWORK(r->pad2);
      // A target on a gimmick's route ties the child to that gimmick, and Z_FAlc00 then carries
      // both the child and the target along with it.
      if (!ug_is_unresolved(g)) z->gmp = g;
    }
  }
  z->gspd = r->juryoku < 0 ? -1.0f : 1.0f;
  next(objw, z, ZC_FLY_STOP);
  z->flag2 = -1;
  z->look = r->zgene.look;
  if (p == 87) UggimInit(objw);
  UgSetLight(objw, static_cast<int>(r->lno0), static_cast<int>(r->lno1), -1, 0, objw->posi[1], 1);
}

// ---- The jumping child.

ZAKO_JALC00* jrow(ZAKO_JALC_WORK* w) { return static_cast<ZAKO_JALC00*>(w->z.movetbl.get()); }

void JalcAlocSub(OBJWORK* objw, ZAKO_JALC_WORK* w) { after_trigger(objw, w); }

void JalcWaitSub(OBJWORK* objw, ZAKO_JALC_WORK* w) {
  ZAKO_JALC00* r = jrow(w);
  ++w->z.count;
  // Counted up before the test, so waits of 0 and 1 both jump on the first frame and a wait of 10
  // on the tenth.
  if (w->z.count < r->wait) return;
  SetTekiJump2(objw, r->posi, r, w->acc);
  w->jcnt = 0;
  next(objw, &w->z, ZC_JUMP);
  motion(w, UG_MOT_JUMP);
}

void JalcJumpSub(OBJWORK* objw, ZAKO_JALC_WORK* w) {
  ZAKO_JALC00* r = jrow(w);
  const int t = frames(r->time);
  for (int k = 0; k < 3; ++k) objw->spd[k] += w->acc[k];
  const float l = std::sqrt(objw->spd[0] * objw->spd[0] + objw->spd[1] * objw->spd[1] + objw->spd[2] * objw->spd[2]);
  if (l > 0.0f)
    for (int k = 0; k < 3; ++k) objw->muki[k] = objw->spd[k] / l;
  w->z.ltw.lip = static_cast<float>(w->jcnt) * 4096.0f / static_cast<float>(t);
  if (w->jcnt == t - 5) motion(w, UG_MOT_LAND);
  if (w->jcnt < t) return;
  // Adding speeds frame by frame does not end exactly on the target, so the position is set to it.
  for (int k = 0; k < 3; ++k) {
    objw->spd[k] = 0.0f;
    objw->posi[k] = r->posi[k];
  }
  w->z.timer = 0;
  w->jcnt = 0;
  if (w->z.tekipic == 12 || w->z.tekipic == 13) cvSetShibukiB(objw->posi);
  if (r->res0 == 0) {
    motion(w, UG_MOT_LAND);
    objw->bun0 = ZC_JUMP_LAND;
    return;
  }
  // A hop against gravity. JalcSJumpSub takes 0.5 a frame off the speed, giving 7.5, 7, 6.5 and so
  // on, which would use it up after 15 frames, 60 units from the start.
  objw->spd[1] = r->juryoku <= 0.0f ? kHopSpeed : -kHopSpeed;
  for (int k = 0; k < 3; ++k) w->land[k] = objw->posi[k];
  motion(w, UG_MOT_JUMP);
  objw->bun0 = ZC_JUMP_HOP;
}

void JalcSJumpSub(OBJWORK* objw, ZAKO_JALC_WORK* w) {
  objw->spd[1] += jrow(w)->juryoku <= 0.0f ? -kHopGravity : kHopGravity;
  if (w->jcnt < ZC_HOP_FRAMES) return;
  objw->spd[1] = 0.0f;
  for (int k = 0; k < 3; ++k) objw->posi[k] = w->land[k];
  motion(w, UG_MOT_LAND);
  next(objw, &w->z, ZC_JUMP_LAND);
}

void JalcPoseSub(OBJWORK*, ZAKO_JALC_WORK*) {}

void JalcLandSub(OBJWORK* objw, ZAKO_JALC_WORK* w) {
  if (w->z.timer < 11) return;
  w->jcnt = 0;
  next(objw, &w->z, ZC_JUMP_POSE);
}

typedef void (*JSUB)(OBJWORK*, ZAKO_JALC_WORK*);
constexpr JSUB Jalc_Move_Sub[7] = {nullptr,      JalcAlocSub, JalcWaitSub, JalcJumpSub,
                                   JalcSJumpSub, JalcPoseSub, JalcLandSub};

void jalc_start(OBJWORK* objw, ZAKO_JALC_WORK* w) {
  ZAKO_JALC00* r = &tekidata.zako_jalc00[objw->option];
  ZAKO_WORK* z = &w->z;
  z->movetbl = r;
  objw->reg4 = 0;
  const int p = z->tekipic;
  if (p == 12 || p == 13 || p == 22 || p == 30)
    UgModelSet2T(objw, p, UgDrawGeneralsT, UgDrawGeneralMirT);
  else
    UgModelSetT(objw, p, UgDrawGeneralT, UgDrawGeneralMirT);
  z->count = 0;
  w->jcnt = 0;
  z->flag = 0;
  z->flag2 = -1;
  z->gspd = r->juryoku < 0.0f ? -1.0f : 1.0f;
  if (p != 28) {
    z->look = r->zgene.look;
    if (objw->pad1 == 1) UgyobjScaleSet(objw, 0.0f);
  } else {
    z->flag &= ~0x20;
    // Z_JAlc00 changes the motion when timer equals time / 2 - 30. With a time of 40 that is 20 -
    // 30 = -10, which timer does not reach, so short jumps get their motion here.
    if (r->time / 2 < 30) motion(z, 0x1e);
    z->look = r->zgene.look;
    if ((z->look & 15) == 0) z->look = static_cast<s16>((dvGetRand() & 15) | 1);
    if ((z->look & 15) == 5) motion(z, 0x1f);
    if ((z->look & 15) == 7) motion(z, 0x1e);
    // The random factor runs from 50 / 50 = 1 for a remainder of 0 to -49 / 50 = -0.98 for 99.
    objw->spd[3] = (static_cast<float>(50 - dvGetRand() % 100) / 50.0f) * UG_PI2 / 768.0f;
    objw->rot[2] = 0.0f;
  }
  if (r->pad0 != -1) {
    RT_WRK t{};
    // The point is written into the row itself, so JalcWaitSub, JalcJumpSub and fish_water read
    // the resolved target from r->posi, and so does another child that uses the same row.
    UgRoute2World2(nullptr, &t, r->posi, r->pad0, ug_fx12(r->pad1), 1);
  }
  next(objw, z, ZC_JUMP_ALOC);
  UgSetLight(objw, static_cast<int>(r->lno0), static_cast<int>(r->lno1), -1, 0, objw->posi[1], 1);
}

// Sound s and a splash, once for the bit.
void crossing(OBJWORK* objw, int bit, int s) {
  if (objw->reg4 & bit) return;
  objw->reg4 |= bit;
  UgSeOnReq(objw, s);
  cvSetShibukiB(objw->posi);
  UgDebPrintf("sereq\n");
}

void fish_water(OBJWORK* objw, ZAKO_JALC_WORK* w) {
  ZAKO_JALC00* r = jrow(w);
  const float y = objw->posi[1], v = objw->spd[1];
  const int stage = (GameGbl.vision >> 8) & 0xff;
  if (stage == 1) {
    FVECTOR p = {objw->posi[0], objw->posi[1], objw->posi[2], 1.0f};
    const float s = nobbGetWaveHeight(p);
    if (v > 0.0f && y > s) crossing(objw, 0x1, 16);
    if (v < 0.0f && y < s) crossing(objw, 0x10, 17);
  } else if (stage == 5) {
    if (v < 0.0f) {
      FVECTOR from = {objw->posi[0], objw->posi[1], objw->posi[2], 1.0f};
      FVECTOR to = {from[0] + objw->spd[0], from[1] + v, from[2] + objw->spd[2], 1.0f};
      u32 col = 0;
      FVECTOR nor;
      if (RayCrsJudgzNLcol(from, to, &col, nor) < 1.0f) crossing(objw, 0x1, 17);
    } else if (v > 0.0f) {
      FVECTOR from = {objw->posi[0], objw->posi[1] + kFishLevel, objw->posi[2], 1.0f};
      FVECTOR dir = {objw->spd[0], v, objw->spd[2], 0.0f};
      if (RayCrsJudgzN(from, dir) < kFishLevel) crossing(objw, 0x10, 16);
    }
  } else {
    const bool down = r->juryoku > 0.0f;
    const float level = down ? r->posi[1] - kFishLevel : r->posi[1] + kFishLevel;
    // Relies on Z_JAlc00 having already added spd: y - v is then the height of the last frame.
    // With gravity above 0 and a target at 100 the level is 80, and a step from 78 to 83 passes
    // it.
    const float prev = y - v;
    const bool passed_down = prev <= level && y > level, passed_up = prev >= level && y < level;
    if (down ? passed_down : passed_up) crossing(objw, 0x1, 17);
    if (down ? passed_up : passed_down) crossing(objw, 0x10, 16);
  }
}

// ---- The walking child.

ZAKO_WALC00* wrow(ZAKO_COMMON* w) { return static_cast<ZAKO_WALC00*>(w->movetbl.get()); }
bool passing(ZAKO_COMMON* w) { return UgPWSwitchCheck(wrow(w)->zgene.herootno, wrow(w)->zgene.heroot) != 0; }
// A negative reg4 means the pose has no time limit and lasts until the hero passes.
bool idle_over(OBJWORK* objw, ZAKO_COMMON* w) { return objw->reg4 >= 0 && w->timer >= objw->reg4; }

void choose_idle(OBJWORK* objw, ZAKO_COMMON* w) {
  const int test = wrow(w)->test;
  // A test value above 0 fixes the pose, 1 the nap, 2 the sleep and 3 or more a look; otherwise
  // one of five is drawn.
  const int b = test > 0 ? test - 1 : dvGetRand() % 5;
  ZAKO_WORK* z = zw(w);
  switch (b) {
    case 0:
      next(objw, z, ZC_NAP);
      motion(w, 8);
      break;
    case 1:
      next(objw, z, ZC_SLEEP);
      motion(w, 0xa);
      break;
    default:
      next(objw, z, ZC_LOOK);
      motion(w, b == 2 ? 5 : b == 3 ? 6 : 7);
      break;
  }
}

void Whai11_Walk_Sub(OBJWORK* objw, ZAKO_COMMON* w) {
  const int g = UgRouteHitEZ(objw, 22, w->wspd, w->michinori);
  if (g == 0) return;
  const int mizo = wrow(w)->walkpara.mizo;
  // mizo decides what happens at a hit other than 1: 0 turns back, 1 leaves at the full jump
  // speed, other values leave with next to none.
  if (g == 1 || mizo == 0) {
    w->wspd = -w->wspd;
    return;
  }
  if (mizo == 1)
    objw->spd[1] = objw->spd[3] = -w->jumpspd;
  else
    objw->spd[1] = 0.0001f;
  w->flag |= kFlagJumpBegun;
  next(objw, zw(w), 2);
}

void Whai11_Taiki_Sub2(OBJWORK* objw, ZAKO_COMMON* w) {
  UgDebPrintf("taikisub2\n");
  ++w->count;
  ZAKO_WALC00* r = wrow(w);
  if (w->count <= r->zgene.turnint) return;
  // The sign of wspd is the direction along the route: walkspd is kept when the low four bits of
  // hoko are 0 and reversed otherwise.
  w->wspd = (r->zgene.hoko & 15) != 0 ? -r->walkpara.walkspd : r->walkpara.walkspd;
  w->count = 0;
  UgDebPrintf("%x %x %x\n", ee_ftoi(objw->posi[0]), ee_ftoi(objw->posi[1]), ee_ftoi(objw->posi[2]));
  next(objw, zw(w), ZC_WALKWAIT);
}

void Whai11_Taiki_Sub1(OBJWORK* objw, ZAKO_COMMON* w) {
  if (passing(w)) {
    motion(w, UG_MOT_WALK);
    next(objw, zw(w), ZC_WAIT2);
  } else if (idle_over(objw, w)) {
    motion(w, UG_MOT_WALK);
    choose_idle(objw, w);
  }
}

void Whai11_Taiki_Sub3(OBJWORK*, ZAKO_COMMON*) {}

void nap_or_sleep(OBJWORK* objw, ZAKO_COMMON* w, int wake_motion, int wake_state) {
  if (passing(w)) {
    motion(w, 0xc);
    next(objw, zw(w), ZC_SCARE);
  } else if (idle_over(objw, w)) {
    motion(w, wake_motion);
    next(objw, zw(w), wake_state);
  }
}

void Whai11_Nap_Sub(OBJWORK* objw, ZAKO_COMMON* w) { nap_or_sleep(objw, w, 9, ZC_WAKE); }
void Whai11_Sleep_Sub(OBJWORK* objw, ZAKO_COMMON* w) { nap_or_sleep(objw, w, 0xb, ZC_GETUP); }

void back_to_idle_after(OBJWORK* objw, ZAKO_COMMON* w, int n) {
  if (w->timer < n) return;
  motion(w, UG_MOT_STAND);
  next(objw, zw(w), ZC_IDLE);
}

void Whai11_Wake_Sub(OBJWORK* objw, ZAKO_COMMON* w) { back_to_idle_after(objw, w, 121); }
void Whai11_Getup_Sub(OBJWORK* objw, ZAKO_COMMON* w) { back_to_idle_after(objw, w, 21); }

void Whai11_Scare_Sub(OBJWORK* objw, ZAKO_COMMON* w) {
  const int t = w->timer;
  if (t == 10) {
    // freg0 receives the start speed and freg1 its change per frame; the sign is turned as for the
    // jump speed in Whai11_Walk_Sub. The 19 frames from 11 to 29 then carry out the hop directly
    // on posi[1], apart from spd.
    UgSetZakoNomJumpSpd(80, 20, &objw->freg0, &objw->freg1);
    objw->freg0 = -objw->freg0;
  } else if (t >= 11 && t <= 29) {
    objw->freg0 += objw->freg1;
    objw->posi[1] += objw->freg0;
  } else if (t == 41) {
    objw->freg0 = 0.0f;
  } else if (t >= 52) {
    motion(w, UG_MOT_WALK);
    next(objw, zw(w), ZC_WAIT2);
  }
}

void Whai11_Kyoro_Sub(OBJWORK* objw, ZAKO_COMMON* w) {
  if (passing(w)) {
    motion(w, UG_MOT_WALK);
    next(objw, zw(w), ZC_WAIT2);
  } else if (idle_over(objw, w)) {
    motion(w, UG_MOT_STAND);
    next(objw, zw(w), ZC_IDLE);
  }
}

void Whai11_WalkWait_Sub(OBJWORK* objw, ZAKO_COMMON* w) {
  w->count = 0;
  next(objw, zw(w), ZC_WALK);
}

void walker_row(OBJWORK* objw, ZAKO_COMMON* w) { UgWalk00Row(objw->bun0, objw, w); }

typedef void (*WSUB)(OBJWORK*, ZAKO_COMMON*);
// Indexed by bun0 from 1 to 15. States 2, 3, 4 and 15 share UgWalk00Row, which gets the number to
// tell them apart.
constexpr WSUB Walc_Move_Sub[16] = {
    nullptr,           Whai11_Walk_Sub,   walker_row,          walker_row,      walker_row,       Whai11_Taiki_Sub2,
    Whai11_Taiki_Sub1, Whai11_Taiki_Sub3, Whai11_Nap_Sub,      Whai11_Wake_Sub, Whai11_Sleep_Sub, Whai11_Getup_Sub,
    Whai11_Scare_Sub,  Whai11_Kyoro_Sub,  Whai11_WalkWait_Sub, walker_row,
};

void walc_muki(OBJWORK* objw, ZAKO_COMMON* w) {
  GetMichiVec(&objw->rtw, objw->muki);
  if (w->wspd < 0 && objw->bun0 != ZC_IDLE)
    for (int k = 0; k < 3; ++k) objw->muki[k] = -objw->muki[k];
}

void walc_start(OBJWORK* objw, ZAKO_COMMON* w) {
  ZAKO_WALC00* r = &tekidata.zako_walc00[objw->option];
  UgModelSetT(objw, w->tekipic, UgDrawGeneralT, UgDrawGeneralMirT);
  w->movetbl = r;
  // A child with no route set takes the row's own; this has to come before the position is worked
  // out from reg6 and reg7.
  if (objw->reg6 == -1) {
    objw->reg6 = r->myrootno;
    objw->reg7 = ug_fx12(r->myroot);
  }
  const int m = UgRoute2World2(w->gmp, &objw->rtw, objw->posi, objw->reg6, objw->reg7, 1);
  w->michinori = m < 0 ? objw->reg7 : m;
  w->walkpa = &r->walkpara;
  UgSetZakoNomJumpSpd(r->walkpara.jumphigh, r->walkpara.jumptime, &w->jumpspd, &w->juryoku);
  w->flag = 0;
  w->count = 0;
  w->look = 0;
  w->wspd = 0;
  w->flag2 = -1;
  objw->reg1 = objw->reg2 = 0;
  objw->reg4 = r->walkpara.tachido;
  w->gspd = w->juryoku < 0.0f ? -1.0f : 1.0f;
  if (w->tekipic == 86) UggimInit(objw);
  next(objw, zw(w), ZC_IDLE);
  choose_idle(objw, w);
  walc_muki(objw, w);
  objw->rot[1] = UgAngWrapF(UgRouteYaw(objw) + static_cast<float>(r->testang) * UG_PI / 180.0f);
}

// The held and the blast states, shared by the jumping and walking kinds;
// true when the frame is done.
bool held_or_blast(OBJWORK* objw) {
  if (objw->bun0 == ZC_HELD) return true;
  if (objw->bun0 != ZC_BLAST) return false;
  // reg0 counts the frames of the blast here; the flying kind uses the same field as its route
  // speed.
  UgOnikInovol(objw, objw->reg0);
  ++objw->reg0;
  return true;
}

}  // namespace

void SetTekiSpd(OBJWORK* teki, ZAKO_FALC00* zakom, float* acc) {
  const int t = frames(zakom->time);
  float d[3];
  for (int k = 0; k < 3; ++k) {
    d[k] = teki->ang[k] - teki->posi[k];
    teki->spd[k] = d[k] / static_cast<float>(t);
    acc[k] = 0.0f;
  }
  const int n = t / 2;
  // Without a bulge the flight is straight. n is 0 for a time of one frame and would be divided by
  // below.
  if ((zakom->width == 0 && zakom->height == 0) || n == 0) return;
  const float pitch = -std::atan2(d[1], std::sqrt(d[0] * d[0] + d[2] * d[2]));
  const float yaw = std::atan2(d[0], d[2]);
  float b[3];
  // An outward speed that falls to 0 at half time and then reverses: width 100 and time 40 give n
  // = 20, a start of 2 * 100 / 20 = 10 and a change of -10 / 20 = -0.5 a frame, about 100 units
  // out at the middle.
  bulge(b, 2.0f * zakom->width / n, 2.0f * zakom->height / n, pitch, yaw);
  for (int k = 0; k < 3; ++k) {
    teki->spd[k] += b[k];
    acc[k] = -b[k] / static_cast<float>(n);
  }
}

void SetTekiJump2(OBJWORK* teki, float* pos, ZAKO_JALC00* zakom, float* acc) {
  const int t = frames(zakom->time);
  const float tf = static_cast<float>(t);
  float d[3];
  for (int k = 0; k < 3; ++k) {
    d[k] = pos[k] - teki->posi[k];
    acc[k] = 0.0f;
  }
  teki->spd[0] = d[0] / tf;
  teki->spd[2] = d[2] / tf;
  const int n = t / 2;
  if (zakom->width != 0 && n != 0) {
    float b[3];
    bulge(b, 2.0f * zakom->width / n, 0.0f, 0.0f, std::atan2(d[0], d[2]));
    teki->spd[0] += b[0];
    teki->spd[2] += b[2];
    acc[0] = -b[0] / static_cast<float>(n);
    acc[2] = -b[2] / static_cast<float>(n);
  }
  // The start speed that gravity uses up by mid-jump, plus an even share of the height difference.
  // For a level jump with juryoku 0.5 and time 40 it is -10, back to 0 after 20 frames.
  teki->spd[1] = -zakom->juryoku * tf * 0.5f + d[1] / tf;
  acc[1] = zakom->juryoku;
}

void Z_FAlc00(OBJWORK* objw) {
  auto* w = static_cast<ZAKO_FALC_WORK*>(objw->Work.get());
  if (w == nullptr || objw->bun0 == ZC_HELD) return;
  if (ug_set_up(
          objw, w, [objw] { return on_row(objw, tekidata.zako_falc00.get(), TS_ZAKO_FALC00, sizeof(ZAKO_FALC00)); },
          falc_start))
    return;
  ZAKO_WORK* z = &w->z;
  // Taken before the state runs, so that UggimHit gets the route distance moved in this frame.
  const s32 m0 = UgObjMcn(objw);
  if (objw->bun0 > 0 && objw->bun0 < 6) Falc_Move_Sub[objw->bun0](objw, w);
  if (objw->gimmick) UggimHit(objw, objw->posi, z->tekipic, UgObjMcn(objw) - m0);
  // A result of -1 ends the frame at once, before motion, position and timer are updated here.
  if (UgZHitJob(objw, reinterpret_cast<ZAKO_COMMON*>(w), &frow(w)->zgene) == -1) return;
  UgZMot(objw, z->tekipic);
  UgZSe(objw, z->tekipic);
  grow(objw, z);
  UgZRotSet(objw);
  for (int k = 0; k < 3; ++k) objw->posi[k] += objw->spd[k];
  OBJWORK* g = z->gmp.get();
  if (g && !ug_is_unresolved(g)) {
    for (int k = 0; k < 3; ++k) objw->posi[k] += g->spd[k];
    ZAKO_FALC00* r = frow(w);
    if (r->pad2 != -1 && (r->pad2 & UG_ROUTE_GIMMICK)) {
      // The target moves along the gimmick's route by reg3, so a launch from Fhai11_Stop2_Sub aims
      // at where it is now.
      w->tmcn += g->reg3;
      RT_WRK t{};
      UgRoute2World2(g, &t, objw->ang, r->pad2, static_cast<s32>(w->tmcn), 0);
    }
  }
  ++z->timer;
}

void Z_JAlc00(OBJWORK* objw) {
  auto* w = static_cast<ZAKO_JALC_WORK*>(objw->Work.get());
  if (w == nullptr || held_or_blast(objw)) return;
  if (ug_set_up(
          objw, w, [objw] { return on_row(objw, tekidata.zako_jalc00.get(), TS_ZAKO_JALC00, sizeof(ZAKO_JALC00)); },
          jalc_start))
    return;
  ZAKO_WORK* z = &w->z;
  ZAKO_JALC00* r = jrow(w);
  if (objw->bun0 > 0 && objw->bun0 < 7) Jalc_Move_Sub[objw->bun0](objw, w);
  if (UgZHitJob(objw, reinterpret_cast<ZAKO_COMMON*>(w), &r->zgene) == -1) return;
  if (z->tekipic != 28) {
    grow(objw, z);
  } else if (z->timer == r->time / 2 - 30 && !(z->look & 4)) {
    if ((z->look & 15) == 1) motion(z, 0x1f);
    if ((z->look & 15) == 3) motion(z, 0x1e);
  }
  UgZMot(objw, z->tekipic);
  for (int k = 0; k < 3; ++k) objw->posi[k] += objw->spd[k];
  if (objw->bun0 != ZC_JUMP_LAND) UgZWalkSetRot3(objw);
  if (z->tekipic == 28) fish_water(objw, w);
  UgZSe(objw, z->tekipic);
  ++z->timer;
  ++w->jcnt;
}

void Z_WAlc00(OBJWORK* objw) {
  auto* w = static_cast<ZAKO_COMMON*>(objw->Work.get());
  if (w == nullptr || held_or_blast(objw)) return;
  if (ug_set_up(
          objw, w, [objw] { return on_row(objw, tekidata.zako_walc00.get(), TS_ZAKO_WALC00, sizeof(ZAKO_WALC00)); },
          walc_start))
    return;
  const s32 m0 = w->michinori;
  if (objw->bun0 > 0 && objw->bun0 < 16) Walc_Move_Sub[objw->bun0](objw, w);
  if (objw->bun0 == 2) w->michinori += w->wspd;
  walc_muki(objw, w);
  if (objw->bun0 == ZC_WALK || objw->bun0 == 2) Walk00_Aruki_And_MapHit(objw, w);
  if (objw->gimmick) UggimHit(objw, objw->posi, w->tekipic, w->michinori - m0);
  // ZC_WALKWAIT holds up to this point in the frame it was chosen in, so the walk above is skipped
  // once and the first step comes in the next frame.
  if (objw->bun0 == ZC_WALKWAIT) objw->bun0 = ZC_WALK;
  if (UgZHitJob(objw, w, &wrow(w)->zgene) == -1) return;
  if (objw->bun0 < 8 && objw->bun0 != ZC_IDLE) UgZWalkSetRot21(objw);
  UgZMot(objw, w->tekipic);
  // Of spd, the height alone is added here, unlike in the other two kinds, which add three axes.
  objw->posi[1] += objw->spd[1];
  ++w->timer;
}
