// The boss's mist ball (type dvBOSS_06_MIST_BALL): the homing mist that sits
// on the boss beneath the arena, the dash mist sent ahead of a dash, and the
// charged ball of the spirit attack. A thrown captured enemy sends a homing
// or dash mist rolling away from the hero.
#include <cmath>
#include <cstdlib>

#include "bosses/dvb2eff.h"
#include "bosses/dvboss06.h"
#include "bosses/dvgbl.h"
#include "bosses/dvgeom.h"
#include "bosses/dvshape.h"
#include "stage/ugsub.h"
#include "system/gamework.h"
#include "world/objfunc.h"
#include "world/route.h"

namespace {

constexpr float kPi = 3.141592f;
constexpr float kPi2 = 6.283184f;
constexpr float kSpin = kPi / 100.0f, kRollSpin = kPi / 50.0f;
constexpr float kMistRadius = 30.0f, kChargedRadius = 300.0f;
constexpr float kMistTouch = 80.0f, kMistTouchHeight = 70.0f;
constexpr float kBeltScale = 1.3f;
constexpr int kConeTimer = 15, kConeTex = 5;

float wrap(float a) {
  while (a > kPi) a -= kPi2;
  while (a < -kPi) a += kPi2;
  return a;
}

s32 ptr_reg(const void* p) { return static_cast<s32>(ee_addr(p)); }

// The boss the ball belongs to, or null when it is gone.
OBJWORK* boss_of(OBJWORK* objw) {
  if (objw->reg7 == 0) return nullptr;
  OBJWORK* b = ee_ptr<OBJWORK>(static_cast<u32>(objw->reg7));
  return b->stat0 == DV_FAMILY && b->stat1 == dvBOSS_06 && b->Work ? b : nullptr;
}
dvBoss06Data* boss_work(OBJWORK* objw) {
  OBJWORK* b = boss_of(objw);
  return b ? dvBoss06Work(b) : nullptr;
}

void next(OBJWORK* objw) { objw->bun0 += 1; }

// The swarms the ball owns lose their owner, then the slot is freed.
void free_ball(OBJWORK* objw) {
  const s32 me = ptr_reg(objw);
  int nx = 0;
  while (OBJWORK* o = UgGetOBJWORKD(DV_FAMILY, dvB2_EFF, nx, &nx))
    if (o->bun0 == dvB2_CON && o->reg5 == me) o->reg5 = 0;
  InitObjWork(objw);
}

OBJWORK* new_ball(OBJWORK* boss, int step, float radius) {
  OBJWORK* o = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
  if (o == nullptr) return nullptr;
  InitObjWork(o);
  o->stat0 = DV_FAMILY;
  o->stat1 = dvBOSS_06_MIST_BALL;
  o->bun0 = static_cast<s16>(step);
  o->reg6 = dvBoss06Work(boss)->rt_max;
  o->reg7 = ptr_reg(boss);
  o->freg7 = radius;
  for (int i = 0; i < 4; ++i) o->posi[i] = boss->posi[i];
  return o;
}

// On route 0 at the boss's route position plus offset in the direction of
// speed.
void place_on_route(OBJWORK* o, OBJWORK* boss, int speed, int offset) {
  SetRouteNo(&o->rtw, 0);
  int at = GetMichinori(&boss->rtw) + (speed < 0 ? -offset : offset);
  if (o->reg6 > 0) {
    at %= o->reg6;
    if (at < 0) at += o->reg6;
  }
  SetMichinori(&o->rtw, at);
}

// The ball on its route point, mist_len above it.
void on_route(OBJWORK* objw, const dvBoss06Data* w) {
  objw->posi[3] = 1.0f;
  MichiPosi(&objw->rtw, objw->posi);
  objw->posi[1] -= w->mist_len;
}

// The ball runs reg0 along the route, turning by spin; its owner's record,
// or null when the owner is gone and the ball was freed.
dvBoss06Data* run_on_route(OBJWORK* objw, float spin) {
  dvBoss06Data* w = boss_work(objw);
  if (w == nullptr) {
    free_ball(objw);
    return nullptr;
  }
  MichiMove(&objw->rtw, objw->reg0);
  on_route(objw, w);
  objw->rot[1] = wrap(objw->rot[1] + spin);
  return w;
}

int away_from_hero(OBJWORK* objw, int spd) { return -dvSearchPirwen(objw, spd, objw->reg6); }

void Null(OBJWORK*) {}

void Init(OBJWORK* objw) {
  dvBoss06Data* w = boss_work(objw);
  next(objw);
  objw->Draw = dvDrawMist;
  objw->DrEff = dvDrawEffMist;
  objw->reg0 = 0;
  if (w == nullptr) return;
  OBJWORK* b = boss_of(objw);
  FVECTOR p;
  p[3] = 1.0f;
  MichiPosi(&objw->rtw, p);
  objw->posi[0] = b->posi[0];
  objw->posi[1] = p[1] - w->mist_len;
  objw->posi[2] = b->posi[2];
}

void Main(OBJWORK* objw) {
  OBJWORK* b = boss_of(objw);
  if (b == nullptr) {
    free_ball(objw);
    return;
  }
  dvBoss06Data* w = dvBoss06Work(b);
  objw->posi[0] = b->posi[0];
  objw->posi[2] = b->posi[2];
  objw->rot[1] = wrap(objw->rot[1] + kSpin);
  if (dvHitCheckBalloonCmn2(objw->posi, kMistTouch)) {
    next(objw);
    return;
  }
  w->ho_mist_atk_timer -= 1;
  if (w->ho_mist_atk_fl == 0) {
    if (w->ho_mist_atk_timer < 0) {
      w->ho_mist_atk_timer = w->ho_mist_atk_muteki_time;
      w->ho_mist_atk_fl = 1;
    }
  } else if (w->ho_mist_atk_timer < 0) {
    w->ho_mist_atk_timer = w->ho_mist_atk_nomuteki_time;
    w->ho_mist_atk_fl = 0;
  } else if (w->ho_mist_atk_timer % 3 == 0) {
    dvB2_ConSet2(objw, kConeTimer, kConeTex);
  }
}

// The roll of steps 3 and 8 starts: away from the hero at spd.
void roll_init(OBJWORK* objw, int spd) {
  objw->reg0 = away_from_hero(objw, spd);
  objw->reg1 = 0;
  next(objw);
}

void RollingInit(OBJWORK* objw) {
  OBJWORK* b = boss_of(objw);
  if (b == nullptr) {
    free_ball(objw);
    return;
  }
  SetRouteNo(&objw->rtw, 0);
  SetMichinori(&objw->rtw, GetMichinori(&b->rtw));
  roll_init(objw, dvBoss06Work(b)->mist_spd);
  b->bun0 = dv6HOMING_ESCAPE_INIT;
}

// Rolls reg0 a frame; a thrown enemy turns it round; done beyond quarters
// quarter laps.
void roll(OBJWORK* objw, int quarters) {
  if (run_on_route(objw, kRollSpin) == nullptr) return;
  objw->reg1 += std::abs(objw->reg0);
  if (objw->reg1 > quarters * (objw->reg6 / 4)) next(objw);
  if (dvHitCheckBalloonCmn2(objw->posi, kMistTouch)) objw->reg0 = -objw->reg0;
}

void Rolling(OBJWORK* objw) {
  dvBoss06Data* w = boss_work(objw);
  roll(objw, w ? w->mist_go_around : 0);
}

void End(OBJWORK* objw) { free_ball(objw); }

void DashInit(OBJWORK* objw) {
  dvBoss06Data* w = boss_work(objw);
  next(objw);
  objw->Draw = dvDrawMist;
  objw->DrEff = dvDrawEffMist;
  if (w) on_route(objw, w);
}

void Dash(OBJWORK* objw) {
  if (run_on_route(objw, kSpin) == nullptr) return;
  if (dvHitCheckBalloonCmn(objw->posi, kMistTouch, kMistTouchHeight)) next(objw);
}

void Rolling2Init(OBJWORK* objw) {
  dvBoss06Data* w = boss_work(objw);
  if (w == nullptr) {
    free_ball(objw);
    return;
  }
  on_route(objw, w);
  roll_init(objw, w->rt_dash_mist_rolling_spd);
}

void Rolling2(OBJWORK* objw) {
  dvBoss06Data* w = boss_work(objw);
  roll(objw, w ? w->rt_dash_mist_around : 0);
}

void GenkiInit(OBJWORK* objw) {
  next(objw);
  objw->Draw = dvDrawMist;
  objw->DrEff = dvDrawEffMist2;
  if (OBJWORK* b = boss_of(objw))
    for (int i = 0; i < 4; ++i) objw->posi[i] = b->posi[i];
}

void GenkiWait(OBJWORK* objw) {
  OBJWORK* b = boss_of(objw);
  if (b == nullptr) {
    free_ball(objw);
    return;
  }
  for (int i = 0; i < 4; ++i) objw->posi[i] = b->posi[i];
  if (b->bun1 == dv6SUB_SPIRIT05) next(objw);
}

void draw_sphere(OBJWORK* objw, int f_blend) {
  dvBoss06Data* w = boss_work(objw);
  if (w == nullptr) return;
  dvDrawSphere(objw->posi, objw->rot, objw->freg7, w->tex_mist, 10, 10, f_blend);
}

}  // namespace

void (*const dvboss06::ObjBoss06MistBallTbl[DV_B6_MIST_ROWS])(OBJWORK*) = {
    Null,          // dv6MB_NULL
    Init,          // dv6MB_INIT
    Main,          // dv6MB_MAIN
    RollingInit,   // dv6MB_ROLL_INIT
    Rolling,       // dv6MB_ROLL
    End,           // dv6MB_ROLL_END
    DashInit,      // dv6MB_DASH_INIT
    Dash,          // dv6MB_DASH
    Rolling2Init,  // dv6MB_ROLL2_INIT
    Rolling2,      // dv6MB_ROLL2
    End,           // dv6MB_ROLL2_END
    GenkiInit,     // dv6MB_GENKI_INIT
    GenkiWait,     // dv6MB_GENKI_WAIT
    End,           // dv6MB_GENKI_ATTACK
    Null,          // dv6MB_GENKI_BOMB
};

OBJWORK* dvSetBoss06MistBall(OBJWORK* boss, int speed, int offset) {
  OBJWORK* o = new_ball(boss, dv6MB_INIT, kMistRadius);
  if (o == nullptr) return nullptr;
  place_on_route(o, boss, speed, offset);
  // Each homing mist starts its rhythm with the cones.
  dvBoss06Data* w = dvBoss06Work(boss);
  w->ho_mist_atk_fl = 1;
  w->ho_mist_atk_timer = w->ho_mist_atk_muteki_time;
  return o;
}

OBJWORK* dvSetBoss06MistBallDash(OBJWORK* boss, int speed, int offset) {
  OBJWORK* o = new_ball(boss, dv6MB_DASH_INIT, kMistRadius);
  if (o == nullptr) return nullptr;
  place_on_route(o, boss, speed, offset);
  o->reg0 = speed;
  return o;
}

OBJWORK* dvSetBoss06MistBallGenkiDama(OBJWORK* boss) { return new_ball(boss, dv6MB_GENKI_INIT, kChargedRadius); }

void dvBoss06MistBall(OBJWORK* objw) {
  if (objw->bun0 < 0 || objw->bun0 >= DV_B6_MIST_ROWS) return;
  dvboss06::ObjBoss06MistBallTbl[objw->bun0](objw);
}

void dvDeleteMist() {
  int nx = 0;
  while (OBJWORK* o = UgGetOBJWORKD(DV_FAMILY, dvBOSS_06_MIST_BALL, nx, &nx)) free_ball(o);
}

void dvDrawMist(OBJWORK* objw) {
  dvBoss06Data* w = boss_work(objw);
  if (w == nullptr || !w->sfx_belt) return;
  FVECTOR flat = {0.0f, 0.0f, 0.0f, 0.0f}, upright = {kPi / 2.0f, 0.0f, 0.0f, 0.0f};
  dvDrawModel2(objw, w->sfx_belt, objw->posi, flat, kBeltScale, 1);
  dvDrawModel2(objw, w->sfx_belt, objw->posi, upright, kBeltScale, 1);
}

void dvDrawMist2(OBJWORK*) {}
void dvDrawMist3(OBJWORK*) {}

void dvDrawEffMist(OBJWORK* objw) { draw_sphere(objw, 0); }
void dvDrawEffMist2(OBJWORK* objw) { draw_sphere(objw, 1); }
