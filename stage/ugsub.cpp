/*
 * Answers small questions for enemy and object code: how far apart two points are, how to ease a
 * value or angle, whether two cylinders touch, what the route does ahead and where the hero is.
 * Range tests go through below(), which gives a whole distance or -1, so 0 is a hit and callers
 * must compare with -1. Hero accessors start at GameGbl.pirwen, which may be null and is tested
 * before use. World y grows downward, so a smaller y is higher.
 */
#include "stage/ugsub.h"

#include <cmath>

#include "effects/fire/cvfire.h"
#include "platform/ee/arith.h"
#include "render/sfxobj.h"
#include "stage/ugentry.h"
#include "stage/ugzako.h"
#include "stage/ugzhit.h"
#include "stage/zballoon.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "world/k_math.h"
#include "world/raycrs.h"
#include "world/route.h"

namespace {

// Route positions of a range test: 24 whole units either side, ends included.
constexpr s32 kNearRoute = 0x18000;
// Rays of the walking tests start this far above the position.
constexpr float kRayLift = 11.25f;

// Corrects by one turn at most, so the input must lie within three half turns of 0: 4.0 becomes
// about -2.283, while 10.0 would still be above UG_PI.
float wrap_once(float a) {
  if (a > UG_PI) return a - UG_PI2;
  if (a < -UG_PI) return a + UG_PI2;
  return a;
}

// The truncated distance when below dis, else -1.
int below(float d, int dis) {
  const int t = ee_ftoi(d);
  return t < dis ? t : -1;
}

OBJWORK* hero() { return GameGbl.pirwen.get(); }

// The model object a holder keeps in its first word.
SFXOBJ* holder_model(u32* holder) { return ee_ptr<SFXOBJ>(holder[0]); }

}  // namespace

// ---- Values and angles.

float UgfloatConverge(float target, float val, float div) { return val + ee_fdiv(target - val, div); }

// The snap tests the step, not the distance left: with div 10 the value jumps to target once it is
// within 0.001.
float UgfloatConvergeT(float target, float val, float div) {
  const float step = ee_fdiv(target - val, div);
  if (-0.0001f < step && step < 0.0001f) return target;
  return val + step;
}

int UgfloatConvergeFV(float* target, float* current, float div) {
  int n = 0;
  for (int i = 0; i < 4; ++i) {
    const float step = ee_fdiv(target[i] - current[i], div);
    if (-0.0001f < step && step < 0.0001f) {
      current[i] = target[i];
      ++n;
    }
    current[i] += step;
  }
  return n;
}

// Negative angles are raised by a turn first, and a difference of half a turn or more goes the
// other way round. From 0.1 to 6.2 the difference is 6.1, so the step is (6.1 - 6.283184) / div,
// about -0.183 / div.
float UgAngSupplement(float org, float target, float div) {
  if (org < 0.0f) org += UG_PI2;
  if (target < 0.0f) target += UG_PI2;
  const float d = target - org;
  if (std::fabs(d) < UG_PI) return ee_fdiv(d, div);
  if (d >= UG_PI) return ee_fdiv(d - UG_PI2, div);
  return ee_fdiv(d + UG_PI2, div);
}

// Both angles are wrapped first so that their difference needs at most one more turn: from 3.0 to
// -3.0, -6.0 becomes about 0.283.
float UgAngDef(float ang0, float ang1) { return wrap_once(wrap_once(ang1) - wrap_once(ang0)); }

// 1 when |s0| is nearer to |a0| than to the magnitude of the opposite direction, -1 on a tie. For
// a0 0 and s0 1.0 the gaps are 1.0 and about 2.14, giving 1.
int ugradK(float a0, float s0) {
  const float c = wrap_once(a0 + UG_PI);
  return std::fabs(std::fabs(a0) - std::fabs(s0)) < std::fabs(std::fabs(c) - std::fabs(s0)) ? 1 : -1;
}

// half is the integer half of the time (31 frames count as 15); a jump of
// under two frames has no half and gets neither speed nor gravity.
void UgSetZakoNomJumpSpd(int jumphigh, int jumptime, float* jumpspd, float* juryoku) {
  const int half = jumptime / 2;
  if (half == 0) {
    *juryoku = 0.0f;
    *jumpspd = 0.0f;
    return;
  }
  // Rising for h frames covers gravity * h * h / 2, solved here for gravity. A jump of 90 over 31
  // frames has h 15, gravity 180 / 225 = 0.8 and speed 12.
  const float h = static_cast<float>(half);
  *juryoku = 2.0f * static_cast<float>(jumphigh) / (h * h);
  *jumpspd = *juryoku * h;
}

// ---- Distances.

float UgGetDistanceY(float* p0, float* p1) { return static_cast<float>(ee_ftoi(std::fabs(p0[1] - p1[1]))); }

float UgGetDistanceXZ(float* p0, float* p1) { return _sqrt(ug_dist2_xz(p0, p1)); }

float UgGetDistanceXYZ(float* p0, float* p1) { return _sqrt(ug_dist2_xyz(p0, p1)); }

int UgDistCheckY(float* p0, float* p1, int dis) { return below(UgGetDistanceY(p0, p1), dis); }
int UgDistCheckXZ(float* p0, float* p1, int dis) { return below(UgGetDistanceXZ(p0, p1), dis); }

// Without a hero everything is out of range.
int UgPirDistCheckY(float* pos, int dis) { return hero() ? UgDistCheckY(hero()->posi, pos, dis) : -1; }
int UgPirDistCheckXZ(float* pos, int dis) { return hero() ? UgDistCheckXZ(hero()->posi, pos, dis) : -1; }

// ---- Pool searches.

namespace {

// Passing *next back as start continues after the last match. A negative start counts as 0, and a
// missing pool as an empty one.
template <class Match>
OBJWORK* search(int start, int* next, Match match) {
  OBJWORK* const pool = SysGbl.objwork;
  const int n = pool ? SysGbl.n_objw : 0;
  for (int i = start < 0 ? 0 : start; i < n; ++i) {
    if (match(pool[i])) {
      *next = i + 1;
      return &pool[i];
    }
  }
  *next = UG_SEARCH_END;
  return nullptr;
}

}  // namespace

OBJWORK* UgGetOBJWORKS(int stat0, int start, int* next) {
  return search(start, next, [stat0](const OBJWORK& o) { return o.stat0 == stat0; });
}

OBJWORK* UgGetOBJWORKD(int stat0, int stat1, int start, int* next) {
  return search(start, next, [stat0, stat1](const OBJWORK& o) { return o.stat0 == stat0 && o.stat1 == stat1; });
}

OBJWORK* UgGetOBJWORKIDS(short stat0, u16 id, int start, int* next) {
  return search(start, next, [stat0, id](const OBJWORK& o) { return o.stat0 == stat0 && (o.htblid & 0xffff) == id; });
}

int UgSearchOBJWORKID(OBJWORK* objwork, int n_objw) {
  for (int i = 0; i < n_objw; ++i)
    if (objwork[i].stat0 == 0) return i;
  return -1;
}

// ---- Hits.

int UgCylinderHitCheck2(float* p0, HITTBL2* hit0, float* p1, HITTBL2* hit1) {
  if (hit0 == nullptr || hit1 == nullptr) return 0;
  // A row of radius 0 (none) or -1 (a table's closing row) touches nothing.
  if (hit0->len <= 0.0f || hit1->len <= 0.0f) return 0;
  if (ug_beyond(ug_dist2_xz(p0, p1), hit0->len + hit1->len)) return 0;
  const float a1 = p0[1] + hit0->yoff, a0 = a1 - hit0->ysize;
  const float b1 = p1[1] + hit1->yoff, b0 = b1 - hit1->ysize;
  auto inside = [](float v, float lo, float hi) { return lo <= v && v <= hi; };
  // Testing the ends of both spans also catches one lying wholly inside the other: with a from 0
  // to 100 and b from 40 to 60, b's ends pass although a's fail.
  return inside(b0, a0, a1) || inside(b1, a0, a1) || inside(a0, b0, b1) || inside(a1, b0, b1) ? 1 : 0;
}

int UgPWSwitchCheck(int rno, int mcn) {
  if (rno < 0) return 1;
  if (hero() == nullptr || UgGetPirrno() != rno) return 0;
  // Widened to 64 bits so that the difference of two 32-bit positions cannot overflow.
  const s64 d = static_cast<s64>(UgGetPirmcn()) - ug_fx12(mcn);
  return (d < 0 ? -d : d) <= kNearRoute ? 1 : 0;
}

float NoriHitCheck4X(float* posi, OBJWORK* teki) {
  static HITTBL2 ashihit = {31.0f, -13.0f, 51.0f, 0.0f};
  auto* w = static_cast<ITEM_WORK3*>(teki->Work.get());
  if (w == nullptr) return UG_NO_FLOOR;
  HITTBL2* floor = &w->ashiba;
  if (floor->len <= 0.0f || teki->bun0 < 1) return UG_NO_FLOOR;
  if (!UgCylinderHitCheck2(posi, &ashihit, teki->posi, floor)) return UG_NO_FLOOR;
  teki->reg2 |= 0x1;
  // Five units below the cylinder's upper end: at y 100 with yoff 0 and ysize 40 the span starts
  // at 60 and the answer is 65.
  return teki->posi[1] - (floor->ysize - floor->yoff - 5.0f);
}

int UgFire00HitCheck(OBJWORK* objw) {
  static HITTBL2 fire = {13.0f, 0.0f, 114.0f, 0.0f};
  const int side = UgZakoPWHitCheck4(objw, &fire);
  if (hero()) hero()->hitram = static_cast<s16>(hero()->hitram | side);
  UgBalloonHitCheck3(objw, &fire);
  return side;
}

int UgFire00HitCheckPos(float* pos) {
  static HITTBL2 fire = {13.0f, -5.0f, 114.0f, 0.0f};
  const int side = UgZakoPWHitCheckGeneral(pos, &fire);
  if (hero()) hero()->hitram = static_cast<s16>(hero()->hitram | side);
  UgBalloonHitCheckGeneral(pos, &fire);
  return side;
}

// The drop is judged at the next position, the rise one hit radius farther on in the direction of
// zwspd. Differences up to 16 units are level, and a rise is reported before a drop.
int UgRouteHitEZ(OBJWORK* objw, int tekipic, int zwspd, int mcn) {
  const HITTBL2* hit = UgZakoDefHITTBL2(tekipic);
  s32 r = hit ? ee_ftoi(hit->len * 4096.0f) : 0;
  if (zwspd < 0) r = -r;
  // A copy, because SetMichinori moves the route work it is given.
  RT_WRK look = objw->rtw;
  SetMichinori(&look, mcn + zwspd);
  const float y1 = MichiPosiY(&look);
  SetMichinori(&look, mcn + zwspd + r);
  const float y2 = MichiPosiY(&look);
  if (y2 < objw->posi[1] - 16.0f) return 1;
  if (objw->posi[1] + 16.0f < y1) return 2;
  return 0;
}

// Lands a falling object: 1 after stopping it and placing it on the ground, else 0. The ray
// follows the speed but starts above the position, so ground the object has just sunk into still
// lies ahead of it.
int UgPolHit(OBJWORK* objw) {
  if (!(objw->spd[1] > 0.0f)) return 0;
  const float len = _sqrt(objw->spd[0] * objw->spd[0] + objw->spd[1] * objw->spd[1] + objw->spd[2] * objw->spd[2]);
  FVECTOR from = {objw->posi[0], objw->posi[1] - kRayLift, objw->posi[2], 1.0f};
  FVECTOR dir = {objw->spd[0] / len, objw->spd[1] / len, objw->spd[2] / len, 0.0f};
  const float d = RayCrsJudgzN(from, dir);
  if (d >= RAYCRS_NO_HIT) return 0;
  const float y = from[1] + dir[1] * d;
  // Ground at or below the object is not reached yet. Falling straight down at y 100 the ray
  // starts at 88.75: a distance of 10 gives 98.75 and lands, 15 gives 103.75 and does not.
  if (!(y < objw->posi[1])) return 0;
  MichiBunki(&objw->rtw, objw->posi);
  objw->spd[0] = objw->spd[1] = objw->spd[2] = 0.0f;
  objw->posi[1] = y;
  return 1;
}

// Looks for a polygon within 20 units along the horizontal speed and notes it in bit 0x1 of the
// work's flag. Without vertical speed nothing is tested, and without horizontal speed there is no
// direction to test; both answer -1.
int UgZakoWalk(OBJWORK* objw) {
  if (objw->spd[1] == 0.0f) return -1;
  const float len = _sqrt(objw->spd[0] * objw->spd[0] + objw->spd[2] * objw->spd[2]);
  if (len == 0.0f) return -1;
  FVECTOR from = {objw->posi[0], objw->posi[1] - kRayLift, objw->posi[2], 1.0f};
  FVECTOR dir = {objw->spd[0] / len, 0.0f, objw->spd[2] / len, 0.0f};
  const float d = RayCrsJudgzN(from, dir);
  if (d < 0.0f || d > 20.0f) return -1;
  auto* w = static_cast<ZAKO_WORK*>(objw->Work.get());
  if (w) w->flag = static_cast<s16>(w->flag | 0x1);
  return 1;
}

void UgReflectWall(OBJWORK*, ZAKO_WORK2* zakow) { zakow->wspd = -zakow->wspd; }

// ---- Models.

float UgZakoDefScale(int tekipic) {
  struct Range {
    int lo, hi;
    float scale;
  };
  // The ranges include both ends and do not overlap, so the order of the rows has no effect.
  // Species 25 falls in 24 to 26 and gets 1.925.
  static const Range kScales[] = {
      {258, 258, 0.825f}, {291, 292, 1.33333f}, {261, 261, 1.5f},     {293, 294, 1.5f},  {23, 23, 1.65f},
      {28, 28, 1.65f},    {86, 87, 1.65f},      {260, 260, 1.65f},    {262, 262, 1.65f}, {288, 288, 1.65f},
      {24, 26, 1.925f},   {47, 47, 1.925f},     {66, 66, 1.925f},     {35, 35, 2.2f},    {39, 39, 2.2f},
      {273, 273, 2.2f},   {280, 282, 2.2f},     {287, 287, 2.2f},     {263, 263, 2.5f},  {67, 67, 2.75f},
      {256, 257, 2.75f},  {264, 264, 2.75f},    {295, 296, 2.75f},    {29, 29, 3.3f},    {31, 33, 3.3f},
      {42, 42, 4.4f},     {84, 85, 6.6f},       {228, 232, 6.66667f}, {72, 83, 8.0f},
  };
  for (const Range& r : kScales)
    if (r.lo <= tekipic && tekipic <= r.hi) return r.scale;
  return 1.1f;
}

float UgBallonDefScale(int tekipic) {
  switch (tekipic) {
    case 11:
    case 18:
    case 47:
      return 1.5f;
    case 29:
      return 2.0f;
    default:
      UgDebPrintf("balloon scale\n");
      return 1.0f;
  }
}

// The model goes first, since its address is stored in the block that freemem returns.
void UgFreeHolder(u32* holder) {
  if (holder == nullptr) return;
  EraseSfxObject(holder_model(holder));
  freemem(holder);
}

// Clearing yOp lets this be called again, as UgFreeHolder ignores null.
void UgFreeSfxOBJ(OBJWORK* objw) {
  UgFreeHolder(reinterpret_cast<u32*>(objw->yOp.get()));
  objw->yOp = nullptr;
}

void UgFreeOBJWORKa(OBJWORK* objw) {
  UgFreeSfxOBJ(objw);
  objw->Draw = nullptr;
  objw->DrMir = nullptr;
  objw->DrEff = nullptr;
}

void cvSetBuppyA(float* posi) { cvSetExp00b(posi, 30.0f, 4.0f, 8); }

// ---- The hero.

OBJWORK* UgGetPirPtr() { return hero(); }
OBJWORK* UgGetPirPtr2() { return hero(); }
HERO_WORK* UgGetPirWork() { return hero() ? static_cast<HERO_WORK*>(hero()->Work.get()) : nullptr; }
HERO_WORK* UgGetPirWork2() { return UgGetPirWork(); }

int UgObjMcn(OBJWORK* objw) { return GetMichinori(&objw->rtw); }

namespace {

// The object the hero rides in the background layer, while it does.
OBJWORK* okuyuka() {
  OBJWORK* p = hero();
  if (p == nullptr || !(p->reg0 & UG_PIR_REG0_OKUYUKA)) return nullptr;
  HERO_WORK* w = UgGetPirWork();
  return w ? w->okuyuka.get() : nullptr;
}

}  // namespace

// While the hero rides a background object, that object's route and position stand for the hero's,
// here and in UgGetPirmcn. UgGetPirrno1 gives the hero's own route regardless.
int UgGetPirrno() {
  if (OBJWORK* o = okuyuka()) return o->rtw.rtn;
  return hero() ? hero()->rtw.rtn : -1;
}

int UgGetPirrno1() { return hero() ? hero()->rtw.rtn : -1; }

int UgGetPirmcn() {
  if (OBJWORK* o = okuyuka()) return UgObjMcn(o);
  return hero() ? UgObjMcn(hero()) : 0;
}

// The routes themselves are not compared, so the result is a distance only when both are on the
// same one.
int UgGetPirDefMcn(OBJWORK* objw) { return UgGetPirmcn() - UgObjMcn(objw); }

int UgChkPirRoute(ROUTE* rtp) { return hero() && hero()->rtw.rtp.get() == rtp ? 1 : 0; }

// Each call while the hero is on rtp adds freg3 to the hero's y, so repeated calls add up.
int UgChkPirRouteYset(OBJWORK* objw, ROUTE* rtp) {
  const int on = UgChkPirRoute(rtp);
  if (on) hero()->posi[1] += objw->freg3;
  return on;
}

OBJWORK* UgGetGimRidePir(OBJWORK* objw) {
  HERO_WORK* w = UgGetPirWork();
  return w && w->movebox.get() == objw ? hero() : nullptr;
}

// Height of the route 16 units beyond the hero's next step, on the side it moves to. With mispd
// 0x2000, two units, it looks 18 units ahead; a standing hero looks forward.
float UgPirLimGimMove() {
  HERO_WORK* w = UgGetPirWork();
  if (w == nullptr) return 0.0f;
  RT_WRK ahead = hero()->rtw;
  MichiMove(&ahead, w->mispd + (w->mispd < 0 ? -16 : 16) * FX12_ONE);
  return MichiPosiY(&ahead);
}

void UgSetPirRoute(OBJWORK* objw) {
  OBJWORK* p = hero();
  if (p == nullptr || objw->rtw.rtp.get() == p->rtw.rtp.get()) return;
  // mcn is read back after MichiBunki1 has changed the route, since the old position belonged to
  // the old route.
  MichiBunki1(&p->rtw, p->posi, objw->rtw.rtp);
  p->rtw.rtn = objw->rtw.rtn;
  p->rtw.mcn = GetMichinori(&p->rtw);
}

void UgDispPirInfo() {
  OBJWORK* p = hero();
  HERO_WORK* w = UgGetPirWork();
  if (p == nullptr || w == nullptr) return;
  auto line = [](int row, const char* fmt, auto... args) {
    UgPrint(2, 1, static_cast<short>(row), scr_p[2], const_cast<char*>(fmt), args...);
  };
  line(10, "pir rno %d mcn %x", UgGetPirrno(), UgGetPirmcn());
  line(11, "pir posi %f %f %f", static_cast<double>(p->posi[0]), static_cast<double>(p->posi[1]),
       static_cast<double>(p->posi[2]));
  line(12, "pir spd %f %f %f", static_cast<double>(p->spd[0]), static_cast<double>(p->spd[1]),
       static_cast<double>(p->spd[2]));
  line(13, "pir mispd %x reg0 %x gimm %x", w->mispd, p->reg0, w->gimm_flag);
  line(14, "movebox %x okuyuka %x norigimm %x", w->movebox.raw(), w->okuyuka.raw(), w->norigimm.raw());
}

void UgPirDataExport() {}
void UgPirDataInport() {}
