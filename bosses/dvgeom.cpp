/*
 * Turns positions and directions into angles, hit results and model draws for the boss code.
 * Vectors pass through normalise, whose result tells the angle helpers when there is no direction,
 * and dvReviseRot then moves an angle toward its target in limited steps. Hero tests read him from
 * GameGbl on each call, and the knock-back routines leave their verdict as bits in his hitram.
 * Tests on other objects walk the pool with a cursor that each lookup hands to the next. The state
 * kept here is one pair of light matrices, refilled for each model drawn.
 */
#include "bosses/dvgeom.h"

#include <algorithm>
#include <cmath>

#include "bosses/dvgbl.h"
#include "effects/framework/cvshadow.h"
#include "platform/ee/arith.h"
#include "render/light.h"
#include "render/sfxmot.h"
#include "stage/ugsub.h"
#include "stage/ugzif.h"
#include "stage/zballoon.h"
#include "system/gamework.h"
#include "world/camera.h"

namespace {

constexpr float kPi = 3.141592f;
constexpr float kPi2 = 6.283184f;
constexpr float kTurnStep = 0.031415920f;  // pi / 100 a call
constexpr s16 kSpawnerType = 0x1000;
constexpr s16 kWalkerType = 0x800;

// Corrects by one full turn at most, so the input must lie within a turn of the range: 3.5 becomes
// about -2.78, but 10 would stay above pi.
float wrap_once(float a) {
  if (a < -kPi) return a + kPi2;
  if (a > kPi) return a - kPi2;
  return a;
}

// x, y, z of v normalised; false (and zero) for a zero vector.
bool normalise(float* out, const float* v) {
  const float len2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  // Written as a negated test so that a NaN length also takes this branch, instead of reaching the
  // division below.
  if (!(len2 > 0.0f)) {
    out[0] = out[1] = out[2] = 0.0f;
    return false;
  }
  const float k = 1.0f / std::sqrt(len2);
  for (int i = 0; i < 3; ++i) out[i] = v[i] * k;
  return true;
}

float length(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Heading of a normalised vector.
float heading_of(const float* n) { return std::atan2(-n[0], -n[2]); }
// Pitch of a normalised vector: 0 straight up, pi / 2 level, pi straight
// down (y grows downward).
float pitch_of(const float* n) { return std::fabs(std::atan2(-std::sqrt(n[0] * n[0] + n[2] * n[2]), -n[1])); }

// The heading of (x, 0, z), and the pitch of v; both 0 for zero vectors.
float horizontal_heading(float x, float z) {
  // Dropping y before normalising makes a purely vertical vector count as zero, so it gets heading
  // 0 instead of depending on the signs of two zeros in atan2.
  const float h[3] = {x, 0.0f, z};
  float n[3];
  return normalise(n, h) ? heading_of(n) : 0.0f;
}
float pitch_toward(const float* v) {
  float n[3];
  return normalise(n, v) ? pitch_of(n) : 0.0f;
}

OBJWORK* hero() { return GameGbl.pirwen; }

// The hero's body centre.
void body_centre(const OBJWORK* h, float* c) {
  c[0] = h->posi[0];
  c[1] = h->posi[1] - DV_HERO_BODY;
  c[2] = h->posi[2];
}

float distance2(const float* a, const float* b) {
  const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return dot3(d, d);
}

// The console's square root takes the magnitude of a negative argument.
float ee_sqrt(float v) { return std::sqrt(std::fabs(v)); }

bool thrown(const OBJWORK* o) { return o->bun0 == BLN_STEP_THROWN || o->bun0 == BLN_STEP_DOWN; }

// Work is passed on as a ZAKO_COMMON, so an object given to this helper must own a work block of
// that layout.
void end_balloon(OBJWORK* o) { UgInitBalloonHitDead(o, static_cast<ZAKO_COMMON*>(o->Work.get())); }

// The first thrown captured enemy of type `type` within range of me_pos
// (strictly), ended.
int sphere_hit(s16 type, const float* me_pos, float range) {
  int next = 0;
  // next is both the starting point and the place where the lookup stores where to resume, so a
  // skipped object is not found again.
  while (OBJWORK* o = UgGetOBJWORKD(BLN_FAMILY, type, next, &next)) {
    if (!thrown(o)) continue;
    if (!(distance2(o->posi, me_pos) < range * range)) continue;
    end_balloon(o);
    return 1;
  }
  return 0;
}

// One pair serves all models: dvDrawModelOrder overwrites it on each call and hands its addresses
// to the object being drawn.
FMATRIX model_normal_light, model_light_color;

}  // namespace

// ---- Routes and angles.

int dvSearchPirwen(OBJWORK* objw, int spd, int rt_max) {
  // The forward distance from objw to the hero on a closed route. With rt_max 1000, objw at 900
  // and the hero at 100, -800 wraps to 200, under half, so the way is +spd. Both distances must
  // lie within one lap, as the lap is added once.
  int d = GetMichinori(&hero()->rtw) - GetMichinori(&objw->rtw);
  if (d < 0) d += rt_max;
  return d < rt_max / 2 ? spd : -spd;
}

// Measures from the hero forward to objw. More than half a lap means objw is nearer from behind,
// so he is pushed forward, away from it; exactly half pushes him back. The bit is ORed in, keeping
// those already set.
void dvHuttobiPirwen(OBJWORK* objw, OBJWORK*, int rt_len) {
  OBJWORK* h = hero();
  int d = GetMichinori(&objw->rtw) - GetMichinori(&h->rtw);
  if (d < 0) d += rt_len;
  h->hitram = static_cast<s16>(h->hitram | (rt_len / 2 < d ? DV_KNOCK_FORWARD : DV_KNOCK_BACK));
}

float dvVec2RotY(FVECTOR vec) {
  float n[3];
  return normalise(n, vec) ? heading_of(n) : 0.0f;
}

// Also leaves the level unit direction in me->muki, or zero there when the target is straight
// above or below.
float dvRotY2TargetSetMuki(OBJWORK* me, FVECTOR target) {
  const float h[3] = {target[0] - me->posi[0], 0.0f, target[2] - me->posi[2]};
  const bool some = normalise(me->muki, h);
  return some ? heading_of(me->muki) : 0.0f;
}

// Moves now by div toward tar, landing exactly on tar once closer than div so that it does not
// swing around it. A gap above pi reverses the step: from 3.0 to -3.0 with div 0.1, d is -6, so
// the angle goes up to 3.1 and crosses the seam.
float dvReviseRot(float now, float tar, float div) {
  const float d = tar - now;
  if (std::fabs(d) < div) return tar;
  float step = d > 0.0f ? div : -div;
  if (std::fabs(d) > kPi) step = -step;  // the short way round
  return wrap_once(now + step);
}

float dvRotateRot(float org, float dd) { return wrap_once(org + dd); }

// Turns heading and pitch by at most kTurnStep and leaves roll alone, so a half turn takes about
// 100 calls; dvCalcRotTarget2 sets the same angles at once and clears roll.
void dvCalcRotTarget(FVECTOR me_pos, FVECTOR tar, FVECTOR me_rot) {
  const float d[3] = {tar[0] - me_pos[0], tar[1] - me_pos[1], tar[2] - me_pos[2]};
  me_rot[1] = dvReviseRot(me_rot[1], horizontal_heading(d[0], d[2]), kTurnStep);
  me_rot[0] = dvReviseRot(me_rot[0], pitch_toward(d), kTurnStep);
}

void dvCalcRotTarget2(FVECTOR me_pos, FVECTOR tar, FVECTOR me_rot) {
  const float d[3] = {tar[0] - me_pos[0], tar[1] - me_pos[1], tar[2] - me_pos[2]};
  me_rot[1] = horizontal_heading(d[0], d[2]);
  me_rot[0] = pitch_toward(d);
  me_rot[2] = 0.0f;
}

void dvCalcRotTarget3(FVECTOR me_rot, FVECTOR tar_vec) {
  me_rot[1] = horizontal_heading(tar_vec[0], tar_vec[2]);
  me_rot[0] = pitch_toward(tar_vec);
  me_rot[2] = 0.0f;
}

void dvCalcRotTarget4(FVECTOR me_rot, FVECTOR top_vec, FVECTOR front_vec) {
  float a[3], b[3];
  normalise(a, top_vec);  // a zero vector: roll and pitch 0
  // Subtracting from 0.0f instead of negating keeps a zero y from becoming -0, for which atan2
  // would return pi instead of 0. An upright vector (0, -1, 0) gives roll 0.
  me_rot[2] = std::atan2(a[0], 0.0f - a[1]);
  me_rot[0] = std::asin(std::clamp(a[2], -1.0f, 1.0f));
  if (!normalise(b, front_vec)) {
    me_rot[1] = 0.0f;
    return;
  }
  // A tilted up vector (or rounding) can put the cosine past 1.
  const float c = std::clamp(-ee_fdiv(b[2], std::cos(me_rot[0])), -1.0f, 1.0f);
  // acos gives the size of the turn but not its side, which the sign of x supplies; a negative x
  // is a positive heading, as in heading_of.
  me_rot[1] = b[0] < 0.0f ? std::acos(c) : -std::acos(c);
}

namespace {

// The later time at which a launch at v0 against gravity gg covers the height difference. With v0
// 10, gg 2 and 24 units of height, the root is sqrt(100 + 96) = 14, giving (10 + 14) / 2 = 12
// frames.
float fall_root(float v0, float gg, float yy1, float yy0) {
  return ee_fdiv(v0 + ee_sqrt(v0 * v0 + 2.0f * gg * std::fabs(yy1 - yy0)), gg);
}

}  // namespace

int dvCalcInterPoint2RouteByY(float v0, float gg, float yy1, float yy0) { return ee_ftoi(fall_root(v0, gg, yy1, yy0)); }

int dvCalcInterPoint2RouteByY2(float v0, float gg, float yy1, float yy0) {
  return ee_ftoi(ee_fdiv(-2.0f * v0, gg) - fall_root(v0, gg, yy1, yy0));
}

// ---- The hero's contact.

int dvHitCheckPirwenMe(FVECTOR pos, float range) {
  // This test also rejects a missing hero, so it has to come before his fields are read below.
  if (!dvHitCheckPirwenMe2(pos, range)) return 0;
  OBJWORK* h = hero();
  FVECTOR r = {0.0f, 0.0f, 0.0f, 0.0f};
  GetMichiVec(&h->rtw, r);
  float w[3];
  const float to[3] = {pos[0] - h->posi[0], 0.0f, pos[2] - h->posi[2]};
  normalise(w, to);
  // A negative product puts pos behind the hero along his route, so he is pushed forward. Directly
  // above or below him the product is 0 and he is pushed back.
  h->hitram = static_cast<s16>(h->hitram | (dot3(r, w) < 0.0f ? DV_KNOCK_FORWARD : DV_KNOCK_BACK));
  return 1;
}

int dvHitCheckPirwenMe2(FVECTOR pos, float range) {
  const OBJWORK* h = hero();
  if (h == nullptr) return 0;
  float c[3];
  body_centre(h, c);
  // Strictly inside: a body centre exactly at range is no hit.
  return distance2(c, pos) < range * range ? 1 : 0;
}

// A box centred on pos with size as its full extents, faces included. It tests the hero's position
// itself, not the raised body centre used by dvHitCheckPirwenMe2.
int dvHitCheckPirwenMe3(FVECTOR pos, FVECTOR size) {
  const OBJWORK* h = hero();
  if (h == nullptr) return 0;
  for (int i = 0; i < 3; ++i) {
    const double half = size[i] * 0.5;
    if (h->posi[i] < pos[i] - half || h->posi[i] > pos[i] + half) return 0;
  }
  return 1;
}

// As y grows downward, the added condition accepts targets level with pos or below it.
int dvHitCheckPirwenBossCmn2(FVECTOR pos, FVECTOR tar_pos, float range) {
  return dvHitCheckPirwenBossCmn3(pos, tar_pos, range) && tar_pos[1] >= pos[1] ? 1 : 0;
}

int dvHitCheckPirwenBossCmn3(FVECTOR pos, FVECTOR tar_pos, float range) {
  const float d[3] = {tar_pos[0] - pos[0], tar_pos[1] - pos[1], tar_pos[2] - pos[2]};
  return length(d) <= range ? 1 : 0;
}

// Tests pnt against a beam of radius hit_wid from lpnt1. line_vec need not be a unit vector, but
// line_len must be positive. On a hit line_vec is overwritten with the level unit direction from
// pnt to the axis, so a caller that still needs the beam's direction must keep a copy; a miss
// leaves it unchanged.
int dvHitCheckPntLine(FVECTOR pnt, FVECTOR lpnt1, FVECTOR line_vec, float line_len, float hit_wid) {
  float n[3], ns[3], nq[3];
  normalise(n, line_vec);
  const float s[3] = {line_len * n[0], line_len * n[1], line_len * n[2]};
  const float q[3] = {pnt[0] - lpnt1[0], pnt[1] - lpnt1[1], pnt[2] - lpnt1[2]};
  normalise(ns, s);
  normalise(nq, q);
  const float c = dot3(ns, nq);
  if (c < 0.0f) return 0;  // behind the beam's start
  const float t = length(q) * c;
  if (t > line_len) return 0;
  // The cross product's length over line_len is the distance from the axis. For a beam of 100
  // along x and q = (30, 0, 4), t is 30 and the distance 400 / 100 = 4.
  const float x[3] = {s[1] * q[2] - s[2] * q[1], s[2] * q[0] - s[0] * q[2], s[0] * q[1] - s[1] * q[0]};
  if (ee_fdiv(length(x), line_len) > hit_wid) return 0;
  const float to_axis[3] = {lpnt1[0] + t * n[0] - pnt[0], 0.0f, lpnt1[2] + t * n[2] - pnt[2]};
  normalise(line_vec, to_axis);
  return 1;
}

// ---- Thrown captured enemies.

int dvHitCheckBalloonCmn(FVECTOR me_pos, float range, float height) {
  int next = 0;
  while (OBJWORK* o = UgGetOBJWORKD(BLN_FAMILY, BLN_TYPE_NORMAL, next, &next)) {
    if (!thrown(o)) continue;
    const float dx = o->posi[0] - me_pos[0], dz = o->posi[2] - me_pos[2];
    // The edge counts as a hit here, unlike in sphere_hit. height below is measured both up and
    // down from me_pos, so the cylinder is twice that tall.
    if (dx * dx + dz * dz > range * range) continue;
    if (o->posi[1] < me_pos[1] - height || o->posi[1] > me_pos[1] + height) continue;
    end_balloon(o);
    // The side of the arena's origin the tested point lies on.
    return me_pos[0] >= 0.0f ? 1 : 2;
  }
  return 0;
}

int dvHitCheckBalloonCmn2(FVECTOR me_pos, float range) { return sphere_hit(BLN_TYPE_NORMAL, me_pos, range); }
int dvHitCheckBalloonCmn3(FVECTOR me_pos, float range) { return sphere_hit(BLN_TYPE_SLIDE, me_pos, range); }

OBJWORK* dvHitCheckBalloonCmn4(FVECTOR me_pos, float range) {
  int next = 0;
  while (OBJWORK* o = UgGetOBJWORKD(DV_FAMILY, dvZAKO_BALLOON, next, &next)) {
    if (distance2(o->posi, me_pos) < range * range) return o;
  }
  return nullptr;
}

// ---- Other.

int dvDeleteZakoCmn() {
  int next = 0;
  while (OBJWORK* o = UgGetOBJWORKS(3, next, &next)) {
    if (o->stat1 == kSpawnerType) continue;
    // Ending an object inside the walk relies on the cursor, already advanced, and not on the
    // ended object.
    end_balloon(o);
  }
  return 0;
}

void dvCheckNearZaz(OBJWORK* objw, float dist) {
  int next = 0;
  while (OBJWORK* o = UgGetOBJWORKD(3, kWalkerType, next, &next)) {
    if (distance2(o->posi, objw->posi) < dist * dist) UgSetZStatus(o, 2);
  }
}

// Tests for equality, so a count that has passed the end does not report 1.
int dvCheckActEnd(SFXOBJ* obj) { return GetActCnt(obj) == GetActEndCnt(obj) ? 1 : 0; }

void dvJigenSwitch(const int on[4]) {
  int next = 0;
  for (int k = 0; k < 4; ++k) {
    // The shared cursor pairs on[k] with the k-th spawner in pool order. With fewer than four, the
    // remaining entries are ignored.
    OBJWORK* s = UgGetOBJWORKD(3, kSpawnerType, next, &next);
    if (s == nullptr) return;
    if (on[k])
      UgSetZBorn(s);
    else
      UgSetZRest(s);
  }
}

void dvCamControl3(OBJWORK*, int cam_set, int* cam_now) {
  // Compares the caller's own record, not the camera. If other code changes the camera meanwhile,
  // asking for the same cam_set again does nothing.
  if (*cam_now == cam_set) return;
  GameGbl.cam.mode = CAM_MODE_BOSS;
  SetBossCamTbl(cam_set);
  *cam_now = cam_set;
}

void dvDrawModel(OBJWORK* objw, SFXOBJ* obj, FVECTOR pos, FVECTOR rot, float ss) {
  dvDrawModel2(objw, obj, pos, rot, ss, 1);
}

void dvDrawModel2(OBJWORK*, SFXOBJ* obj, FVECTOR pos, FVECTOR rot, float ss, int cnd) {
  dvDrawModelOrder(obj, pos, rot, ss, cnd, 1, true);
}

void dvDrawModelOrder(SFXOBJ* obj, FVECTOR pos, FVECTOR rot, float ss, int cnd, int order, bool pause) {
  SetObjCondition(obj, static_cast<short>(cnd));
  FVECTOR scale = {ss, ss, ss, 1.0f};
  SetObjScale(obj, &scale);
  FVECTOR r = {rot[0], rot[1], rot[2], rot[3]}, t = {pos[0], pos[1], pos[2], pos[3]};
  SetBaseMatrix(obj, &r, &t, order);
  // The lights are worked out at this model's position, so this must run before the two setters
  // below.
  rvSetLightNo(model_normal_light, model_light_color, 0, pos);
  SetObjNormalLight(obj, &model_normal_light);
  SetObjLightColor(obj, &model_light_color);
  // Without pause the object keeps whatever pause word it was last given.
  if (pause) SetObjPause(obj, static_cast<u_int>(GameGbl.pause_flag));
  ModelDraw(obj);
}

// v1_yoff counts from the start point, not from pos: at y -50 with offsets -10 and 200, the line
// runs from -60 down to 140.
void dvCallabDrawShadow(SFXOBJ* sfx, FVECTOR pos, float v0_yoff, float v1_yoff) {
  FVECTOR from = {pos[0], pos[1] + v0_yoff, pos[2], 1.0f};
  FVECTOR to = {pos[0], pos[1] + v0_yoff + v1_yoff, pos[2], 1.0f};
  cvDrawShadow(from, to, sfx, 1);
}
