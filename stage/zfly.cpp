/*
 * Moves flying enemies along sine paths, one kind in world space and one on a route. The first
 * call on an object fills its work from its table row; later calls let bun0 pick a movement step,
 * then run the hit job, sound, motion and turning. The steps share count, which runs through the
 * four quarters of the path, and timer, which restarts on a state change. A flyer waits in ZF_STOP
 * for its switch, then flies, and may pause in ZF_HOVER at the ends while reg2 keeps the state to
 * resume.
 */
#include "stage/zfly.h"

#include <cmath>
#include <cstring>

#include "stage/ugdraw.h"
#include "stage/uggim.h"
#include "stage/ugmichi.h"
#include "stage/ugmodel.h"
#include "stage/ugse.h"
#include "stage/ugstandin.h"
#include "stage/ugsub.h"
#include "stage/ugzako.h"
#include "stage/ugzmot.h"
#include "system/gamework.h"
#include "world/route.h"
#include "world/ugcam.h"

namespace {

typedef void (*MOVESUB)(OBJWORK*, ZAKO_WORK3*);

constexpr float kMotionBand = 0.5f;
constexpr float kHoverDiv = 400.0f;
constexpr int kMotLevel = 0x11, kMotFall = 0x12, kMotRise = 0x13;
constexpr int kMuki = 8;  // frames past a quarter the facing keeps
constexpr int kSpeciesBumper = 41;
constexpr float kBumpReach = 40.0f, kBumpLift = 40.0f, kBumpDecay = 1.15f;
constexpr s32 kBumpMotion = 0x1c;

ZAKO_WORK* zw(ZAKO_WORK3* w) { return reinterpret_cast<ZAKO_WORK*>(w); }
ZAKO_WORK3* work(OBJWORK* objw) { return static_cast<ZAKO_WORK3*>(objw->Work.get()); }

// The quarter cycle of a row; 0 is read as 1 (the phase divides by it).
template <class Row>
int quarter(const Row* r) {
  return r->time > 0 ? r->time : 1;
}
int row_time(OBJWORK* objw, ZAKO_WORK3* w) {
  return objw->stat1 == 0x801 ? quarter(static_cast<ZAKO_FLY00*>(w->movetbl.get()))
                              : quarter(static_cast<ZAKO_FLY01*>(w->movetbl.get()));
}
int row_wait(OBJWORK* objw, ZAKO_WORK3* w) {
  return objw->stat1 == 0x801 ? static_cast<ZAKO_FLY00*>(w->movetbl.get())->wait
                              : static_cast<ZAKO_FLY01*>(w->movetbl.get())->wait;
}

// Runs from -pi at count 0 to just under pi. With t = 60, counts 60, 120 and 180 give -pi/2, 0 and
// pi/2, so the sine reaches its two ends at one quarter and at three.
float phase(int count, int t) { return static_cast<float>(count - 2 * t) * UG_PI / static_cast<float>(2 * t); }

void new_state(OBJWORK* objw, ZAKO_WORK3* w, int state) {
  objw->bun0 = static_cast<s16>(state);
  w->timer = 0;
}

// The facing switch, the phase step and the hover at the path's ends.
void path_end(OBJWORK* objw, ZAKO_WORK3* w) {
  const int t = row_time(objw, w);
  // The facing changes kMuki frames after an end: with t = 60 it is +vec2 up to count 67, -vec2
  // from 68 to 187, then +vec2 again.
  const float s = w->count < t + kMuki || w->count >= 3 * t + kMuki ? 1.0f : -1.0f;
  for (int k = 0; k < 3; ++k) objw->muki[k] = s * w->vec2[k];
  ++w->count;
  if (w->count >= 4 * t) w->count = 0;
  // count stays on its quarter through the hover, which tells Fly00_Wait_Sub which end it is at
  // and lets the path go on from there.
  if ((w->count == t || w->count == 3 * t) && row_wait(objw, w) > 0) {
    objw->reg2 = objw->bun0;
    new_state(objw, w, ZF_HOVER);
  }
}

void Fly00_Stop_Sub(OBJWORK* objw, ZAKO_WORK3* w) {
  const auto* born = static_cast<ZAKO_BORN*>(w->movetbl.get());
  if (born->herootno >= 0 && !UgPWSwitchCheck(born->herootno, born->heroot)) return;
  const s32 type = objw->stat1 == 0x801 ? static_cast<ZAKO_FLY00*>(w->movetbl.get())->type
                                        : static_cast<ZAKO_FLY01*>(w->movetbl.get())->type;
  new_state(objw, w, type == 0 ? ZF_PATH : ZF_CIRCLE);
  w->count = 0;
}

void Fly00_Wait_Sub(OBJWORK* objw, ZAKO_WORK3* w) {
  const int wait = row_wait(objw, w);
  if (wait <= 0) {
    new_state(objw, w, objw->reg2);
    return;
  }
  const float tm = static_cast<float>(w->timer);
  // The cosine has a period of 2 * wait, so the 4 * wait frames hold two full swings whose steps
  // sum to zero and leave the flyer where it paused. The shift by wait flips the sign for the
  // opposite end.
  const float c = w->count == row_time(objw, w) ? std::cos(tm * UG_PI / wait) : std::cos((tm - wait) * UG_PI / wait);
  for (int k = 0; k < 3; ++k) objw->posi[k] += w->vec2[k] / kHoverDiv * c;
  if (w->timer >= 4 * wait) new_state(objw, w, objw->reg2);
}

// Swings about the placement: s = 1 is the row's end point and s = -1 the mirrored point on the
// other side. From x 100 with an end at 160, x runs between 40 and 160.
void Fly00_WorldFly_Sub(OBJWORK* objw, ZAKO_WORK3* w) {
  const float s = std::sin(phase(w->count, row_time(objw, w)));
  w->ltw.lip = (s + 1.0f) * 4096.0f;
  for (int k = 0; k < 3; ++k) {
    const float p = w->vec1[k] + s * w->vec2[k];
    // Old minus new, so spd points backward; this matches UgZRotSet, which also adds pi to the
    // hero's bearing.
    objw->spd[k] = objw->posi[k] - p;
    objw->posi[k] = p;
  }
  path_end(objw, w);
}

// The radius is the full length of vec2, height difference included, while the height stays put:
// (30, 40, 0) gives a level circle of radius 50 about the placement.
void Fly00_WorldCircle_Sub(OBJWORK* objw, ZAKO_WORK3* w) {
  const float a = phase(w->count, row_time(objw, w));
  const float r = std::sqrt(w->vec2[0] * w->vec2[0] + w->vec2[1] * w->vec2[1] + w->vec2[2] * w->vec2[2]);
  w->ltw.lip = (std::sin(a) + 1.0f) * 4096.0f;
  const float x = r * std::sin(a) + w->vec1[0], z = r * std::cos(a) + w->vec1[2];
  objw->spd[0] = x - objw->posi[0];
  objw->spd[2] = z - objw->posi[2];
  objw->posi[0] = x;
  objw->posi[2] = z;
  path_end(objw, w);
}

// The route work at reg7 moved by d (20.12), x and z from the route.
void route_at(OBJWORK* objw, ZAKO_WORK3* w, float d) {
  UgRoute2World2(w->gmp, &objw->rtw, objw->posi, objw->reg6, objw->reg7 + static_cast<s32>(d), 0);
}

void Fly00_RouteFly_Sub(OBJWORK* objw, ZAKO_WORK3* w) {
  const float s = std::sin(phase(w->count, row_time(objw, w)));
  route_at(objw, w, static_cast<float>(objw->reg5) * s);
  // On a gimmick's route the centre height has to follow the gimmick, because posi[1] is rebuilt
  // from vec1[1] on the next line.
  if ((objw->reg6 & UG_ROUTE_GIMMICK) && w->gmp && !ug_is_unresolved(w->gmp.get())) w->vec1[1] += w->gmp->spd[1];
  objw->posi[1] = s * w->vec2[1] + w->vec1[1];
  path_end(objw, w);
}

// The angle runs backward from pi, so the start is the top of the circle (y grows downward). With
// vec2[0] = 50 the flyer is 0, 50, 100 and 50 below vec1[1] at counts 0, t, 2t and 3t.
void Fly00_RouteCircle_Sub(OBJWORK* objw, ZAKO_WORK3* w) {
  const int t = row_time(objw, w);
  const float a = static_cast<float>(4 * t - w->count - 2 * t) * UG_PI / static_cast<float>(2 * t);
  route_at(objw, w, static_cast<float>(objw->reg5) * std::sin(a));
  objw->posi[1] = (std::cos(a) + 1.0f) * w->vec2[0] + w->vec1[1];
  path_end(objw, w);
}

constexpr MOVESUB Move_Sub00[5] = {nullptr, Fly00_Stop_Sub, Fly00_Wait_Sub, Fly00_WorldFly_Sub, Fly00_WorldCircle_Sub};
constexpr MOVESUB Move_Sub01[5] = {nullptr, Fly00_Stop_Sub, Fly00_Wait_Sub, Fly00_RouteFly_Sub, Fly00_RouteCircle_Sub};

// ---- The bump of species 41.

void UgpargeJob0(OBJWORK* objw, ZAKO_WORK3* w) {
  OBJWORK* hero = UgGetPirPtr();
  if (hero == nullptr) return;
  // dx is a difference of route positions, so it means something just when both are on the same
  // route.
  if (w->tekipic == kSpeciesBumper && hero->rtw.rtn == objw->rtw.rtn && hero->rtw.rtp) {
    const float dx = static_cast<float>(UgObjMcn(objw) - UgGetPirmcn()) / 4096.0f;
    const float dy = objw->posi[1] - (hero->posi[1] - kBumpLift);
    const float d = UgfGetDis(dx, dy);
    if (d < kBumpReach) {
      const float nx = d > 0.0f ? dx / d : 0.0f, ny = d > 0.0f ? dy / d : 1.0f;
      const float a0 = UgAngWrapF(std::atan2(nx, ny));
      HERO_WORK* hw = UgGetPirWork();
      if (hw) {
        hw->gimm_flag |= PIR_GIMM_EXINPUT;
        hw->ex_lvl = hw->ex_trg = 0;
      }
      // For dx 12, dy 16 and d 20 the sine is 0.6 and the cosine 0.8: freg6 becomes -73728, away
      // from the enemy, and the hero is thrown up at 8.
      objw->freg6 = -40960.0f * std::sin(a0) * 3.0f;
      hero->spd[1] = -10.0f * std::cos(a0);
      w->motno = static_cast<s32>(UG_MOT_REQ | kBumpMotion);
      objw->bun1 = 1;
      UgDebPrintf("r0 %f %f %f %f %f ", dx, dy, d, nx, ny);
      UgDebPrintf("%f\n", a0);
      UgDebPrintf("sin %f\n", std::sin(a0));
    }
  }
  objw->freg4 = static_cast<float>(UgGetPirmcn() / 4096);
}

// Runs in place of UgpargeJob0 while the kick lasts, so no second bump can start. From 73728,
// dividing by 1.15 takes 81 frames to get below 1; the frame after that clears bun1.
void UgpargeJob1(OBJWORK* objw, ZAKO_WORK3*) {
  if (std::fabs(objw->freg6) > 1.0f) {
    HERO_WORK* hw = UgGetPirWork();
    objw->freg6 /= kBumpDecay;
    if (hw) {
      hw->gimm_flag &= ~static_cast<u32>(PIR_GIMM_EXINPUT);
      hw->mispd = 0;
      hw->miexspd = static_cast<s32>(objw->freg6);
    }
  } else {
    objw->bun1 = 0;
  }
}

constexpr MOVESUB PargeSub[2] = {UgpargeJob0, UgpargeJob1};

// Rise, fall or level flight by the change of height (y grows downward).
void flight_motion(OBJWORK* objw, ZAKO_WORK3* w) {
  // freg0 still holds last frame's height, since alive_frame stores the new one after this call. A
  // negative gspd swaps rise and fall.
  int m = kMotLevel;
  if (objw->posi[1] > objw->freg0 + kMotionBand)
    m = w->gspd < 0.0f ? kMotRise : kMotFall;
  else if (objw->posi[1] < objw->freg0 - kMotionBand)
    m = w->gspd < 0.0f ? kMotFall : kMotRise;
  if (UgGetMotStat(zw(w)) != m) UgSetMotStat(zw(w), m);
}

void species_start(OBJWORK* objw, ZAKO_WORK3* w, s16 pad, bool route) {
  if (w->tekipic == 9) w->flag = 0x20;
  if (w->tekipic == 19) {
    if (route) UgSeOnReq(objw, 17);
    objw->reg3 = pad < 2 ? 120 : pad;
  }
}

void fly00_start(OBJWORK* objw, ZAKO_WORK3* w) {
  ZAKO_FLY00* r = &tekidata.zako_fly00[objw->option];
  w->movetbl = r;
  UgModelSetT(objw, w->tekipic, UgDrawGeneralT, UgDrawGeneralMirT);
  w->flag = 0;
  w->count = 0;
  w->flag2 = -1;
  w->look = r->zgene.look;
  species_start(objw, w, r->pad, false);
  for (int k = 0; k < 3; ++k) {
    w->vec2[k] = r->posi[k] - objw->posi[k];
    w->vec1[k] = objw->posi[k];
  }
  w->vec2[3] = w->vec1[3] = 0.0f;
  objw->freg5 = 0.0f;
  w->gspd = r->posi[3] > 0.0f ? 1.0f : -1.0f;
  new_state(objw, w, ZF_STOP);
  UgSetLight(objw, static_cast<int>(r->lno0), static_cast<int>(r->lno1), -1, 0, r->posi[1], 1);
}

void fly01_start(OBJWORK* objw, ZAKO_WORK3* w) {
  ZAKO_FLY01* r = &tekidata.zako_fly01[objw->option];
  w->movetbl = r;
  w->count = 0;
  w->flag = 0;
  UgModelSetT(objw, w->tekipic, UgDrawGeneralT, UgDrawGeneralMirT);
  objw->freg5 = 0.0f;
  species_start(objw, w, r->pad, true);
  if (w->tekipic == 23) {
    UgSeOnReq(objw, 16);
    UgDebPrintf("elbil pos %x\n", r->ofs);
  }
  FVECTOR e = {0.0f, 0.0f, 0.0f, 1.0f};
  RT_WRK t{};
  UgRoute2World2(nullptr, &t, e, r->rno, ug_fx12(r->mcn), 0);
  e[1] = static_cast<float>(r->ofs);
  // -1 has bit 0x2000 set as well, so the sign is tested first.
  if (r->rno >= 0 && (r->rno & UG_ROUTE_GIMMICK)) {
    OBJWORK* g = UgGetGimOBJWORK(r->rno);
    if (!ug_is_unresolved(g)) objw->posi[1] -= g->posi[1];
  }
  UgRoute2World2(w->gmp, &objw->rtw, objw->posi, objw->reg6, objw->reg7, 0);
  // With ofsmove 0, a start at 100 and mcn 160 give an amplitude of 60 units, so the flyer swings
  // from 40 to 160; otherwise mcn is the amplitude itself.
  objw->reg5 = r->ofsmove == 0 ? ug_fx12(r->mcn) - objw->reg7 : ug_fx12(r->mcn);
  if (r->ofsmove != 0) w->vec2[1] = static_cast<float>(r->ofs);
  const float dx = e[0] - objw->posi[0], dy = e[1] - objw->posi[1], dz = e[2] - objw->posi[2];
  w->vec2[0] = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (r->ofsmove == 0) w->vec2[1] = e[1] - objw->posi[1];
  if (objw->reg6 >= 0 && (objw->reg6 & UG_ROUTE_GIMMICK)) w->vec2[1] = static_cast<float>(r->ofs);
  new_state(objw, w, ZF_STOP);
  w->vec1[1] = objw->posi[1];
  w->flag2 = -1;
  w->look = r->zgene.look;
  // Puts the flyer on its circle while it waits; this needs reg5, vec1[1] and vec2[0] from above.
  // Fly00_Stop_Sub sets count back to 0.
  if (r->type == 1) Fly00_RouteCircle_Sub(objw, w);
  if (w->tekipic == 87) UggimInit(objw);
  w->gspd = r->dummy > 0 ? 1.0f : -1.0f;
}

// Checks option before a start indexes the table with it. Without a section there is no row count
// to compare with.
bool table_row(OBJWORK* objw, bool fly00) {
  if (objw->option < 0) return false;
  if (fly00) return tekidata.zako_fly00 && (ZAKODataBuffp == nullptr || objw->option < UgTekiRows(TS_ZAKO_FLY00, 64));
  return tekidata.zako_fly01 && (ZAKODataBuffp == nullptr || objw->option < UgTekiRows(TS_ZAKO_FLY01, 64));
}

void alive_frame(OBJWORK* objw, ZAKO_WORK3* w, bool motion) {
  if (motion) flight_motion(objw, w);
  objw->freg0 = objw->posi[1];
  UgZSe(objw, w->tekipic);
  UgZMot(objw, w->tekipic);
  UgZRotSet(objw);
  ++w->timer;
  objw->freg5 += 1.0f;
}

}  // namespace

float UgAngWrapF(float a) { return std::isfinite(a) ? UgAngWrap(a) : 0.0f; }

// On -1 the saved bytes are not put back, and the callers here return without touching the object
// again.
int UgZHitJobKeep(OBJWORK* objw, void* work, ZAKO_BORN* zakom) {
  constexpr size_t at = offsetof(ZAKO_COMMON, hittbl2);
  u8 keep[sizeof(HITTBL2)];
  auto* bytes = static_cast<u8*>(work);
  std::memcpy(keep, bytes + at, sizeof keep);
  const int r = UgZHitJob(objw, static_cast<ZAKO_COMMON*>(work), zakom);
  if (r != -1) std::memcpy(bytes + at, keep, sizeof keep);
  return r;
}

void Z_Fly00(OBJWORK* objw) {
  ZAKO_WORK3* w = work(objw);
  if (w == nullptr) return;
  if (ug_set_up(
          objw, w, [objw] { return table_row(objw, true); }, fly00_start))
    return;
  if (objw->bun0 == ZF_HELD) return;
  if (objw->bun0 > 0 && objw->bun0 < 5) Move_Sub00[objw->bun0](objw, w);
  if (UgZHitJobKeep(objw, w, static_cast<ZAKO_BORN*>(w->movetbl.get())) == -1) return;
  alive_frame(objw, w, true);
}

void Z_Fly01(OBJWORK* objw) {
  ZAKO_WORK3* w = work(objw);
  if (w == nullptr) return;
  if (ug_set_up(
          objw, w, [objw] { return table_row(objw, false); }, fly01_start))
    return;
  const s32 m0 = UgObjMcn(objw);
  w->gimspd = 0;
  if (objw->bun0 == ZF_HELD) return;
  if (objw->bun0 > 0 && objw->bun0 < 5) Move_Sub01[objw->bun0](objw, w);
  const s32 m1 = UgObjMcn(objw);
  PargeSub[objw->bun1 == 1 ? 1 : 0](objw, w);
  if (objw->gimmick) UggimHit(objw, objw->posi, w->tekipic, m1 - m0);
  if (UgZHitJobKeep(objw, w, static_cast<ZAKO_BORN*>(w->movetbl.get())) == -1) return;
  // The flight motion would replace the bump motion requested in UgpargeJob0, so it is left out
  // while bun1 is 1.
  alive_frame(objw, w, objw->bun1 != 1);
}

void UgZRotSet(OBJWORK* objw) {
  auto* w = static_cast<ZAKO_WORK*>(objw->Work.get());
  OBJWORK* hero = UgGetPirPtr();
  const bool look = (w->look & 1) != 0 && hero != nullptr;
  const float to_hero =
      hero ? UgAngWrapF(std::atan2(hero->posi[0] - objw->posi[0], hero->posi[2] - objw->posi[2]) + UG_PI) : 0.0f;
  const int p = w->tekipic;
  if (p == 9 || p == 39 || p == 42) {
    if (look) {
      objw->freg3 = UgAngWrapF(objw->freg3 + UgAngDef(objw->freg3, to_hero) / 16.0f);
      objw->rot[1] = objw->freg3;
    }
  } else {
    const float target = look ? to_hero : UgAngWrapF(std::atan2(objw->spd[0], objw->spd[2]));
    objw->rot[1] = UgAngWrapF(objw->rot[1] + UgAngDef(objw->rot[1], target) / 16.0f);
  }
  if (w->gspd < 0.0f) objw->rot[2] = UG_PI;
}

// Helps to blend angles the short way round: a = 3 and b = -3 give c = 3.283, which is 0.283 away
// instead of 6, so c is returned. A tie keeps b.
float complementRad(float a, float b) {
  const float c = b < 0.0f ? b + UG_PI2 : b - UG_PI2;
  return std::fabs(c - a) < std::fabs(b - a) ? c : b;
}
