/*
 * Runs a boss fight as a table-driven state machine on one OBJWORK. dvSetBoss02 builds the object,
 * and dvBoss02 then calls the ObjBoss02Tbl row named by bun0, followed by the camera and spawner
 * switches. Phase one goes from the launch through the split into clones to hits and rolls, and
 * the seventh hit leads to the armoured phase two. Most states move the object along a closed
 * route, keep now_height as the offset from it, and test for thrown enemies and the hero last, so
 * that a hit can replace the row chosen earlier in the call. y grows downward: a negative
 * now_height is above the route and a positive spd[1] rises.
 */
#include "bosses/dvboss02.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "bosses/dvb2eff.h"
#include "bosses/dvgbl.h"
#include "bosses/dvgeom.h"
#include "bosses/dvitem.h"
#include "bosses/dvsound.h"
#include "effects/fire/cvfire.h"
#include "render/sfxmot.h"
#include "stage/ugout.h"
#include "stage/ugsub.h"
#include "stage/ugzif.h"
#include "stage/zballoon.h"
#include "system/gamework.h"
#include "world/objfunc.h"
#include "world/route.h"

namespace dvboss02 {

namespace {

constexpr float kPi = 3.141592f;
constexpr float kPi2 = 6.283184f;
constexpr float kHalfPi = kPi / 2.0f;
// Added once per call by dvBoss02Rocket, so a full turn takes 200 calls.
constexpr float kRocketSpin = 0.031415920f;  // pi / 100
constexpr float kTurn30 = kPi / 30.0f;
constexpr float kTurn50 = kPi / 50.0f;
constexpr float kTurn70 = kPi / 70.0f;
constexpr float kRollSpin = kPi / 50.0f;
constexpr float kArmorRollSpin = kPi / 100.0f;
constexpr s16 kWalkerType = 0x800;
// hit_damage reaching this value ends phase one; dvBoss02Init2 also sets it as the starting count
// of phase two.
constexpr int kPhaseOneHits = 7;
// Phase two starts at 7 and each knock-off adds one, so catches at 7 and 8 lead to dv2BUTTOBI_INIT
// and the catch at 9 to dv2EXPLOSION_INIT.
constexpr int kLastArmorHit = 9;
constexpr int kExplosionEvery = 100;
constexpr u32 kPadCircle = 0x20, kPadLeft = 0x8000, kPadRight = 0x2000;

// Brings an angle into [-kPi, kPi] one turn at a time, so 3.5 becomes about -2.783. Both end
// values are left as they are.
float wrap(float a) {
  while (a > kPi) a -= kPi2;
  while (a < -kPi) a += kPi2;
  return a;
}

dvBoss02Data* work(OBJWORK* objw) { return dvBoss02Work(objw); }
OBJWORK* hero() { return GameGbl.pirwen; }

// (x, 0, z) of p normalised; zero at the axis.
void radial(const float* p, float* out) {
  // The length ignores p[1], so the result is a direction in the ground plane. The tests below
  // avoid dividing by zero at the axis and give a zero direction there.
  const float l = std::sqrt(p[0] * p[0] + p[2] * p[2]);
  out[0] = l > 0.0f ? p[0] / l : 0.0f;
  out[1] = 0.0f;
  out[2] = l > 0.0f ? p[2] / l : 0.0f;
  out[3] = 0.0f;
}

// The centre of the hit tests: offset units above posi, since y grows downward, and off_rr units
// further out from the axis. At the axis the radial direction is zero, so off_rr has no effect.
void hit_point(OBJWORK* objw, float offset, float off_rr, float* hp) {
  float r[4];
  radial(objw->posi, r);
  hp[0] = objw->posi[0] + r[0] * off_rr;
  hp[1] = objw->posi[1] - offset;
  hp[2] = objw->posi[2] + r[2] * off_rr;
  hp[3] = 1.0f;
}

float dist3(const float* a, const float* b) {
  const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// The balloon tests and the pull in dvBoss02Inhole skip an enemy in any other step.
bool thrown(const OBJWORK* o) { return o->bun0 == BLN_STEP_THROWN || o->bun0 == BLN_STEP_DOWN; }

// The route distance from the hero forward to the object, in [0, len).
int hero_to(OBJWORK* objw, int len) {
  OBJWORK* h = hero();
  if (h == nullptr || len <= 0) return 0;
  // Adding one lap makes the distance run across the seam: with len 800, the hero at 700 and the
  // object at 100, -600 becomes 200. This relies on both positions lying within one lap. Without a
  // hero the result is 0, the same as standing on the hero.
  int d = GetMichinori(&objw->rtw) - GetMichinori(&h->rtw);
  if (d < 0) d += len;
  return d;
}

// 1 when the route's direction at the object points toward the hero.
bool route_toward_hero(OBJWORK* objw) {
  OBJWORK* h = hero();
  if (h == nullptr) return false;
  FVECTOR v = {0.0f, 0.0f, 0.0f, 0.0f};
  GetMichiVec(&objw->rtw, v);
  // The sign of the ground-plane dot product tells whether moving forward closes in on the hero; a
  // right angle counts as no.
  return v[0] * (h->posi[0] - objw->posi[0]) + v[2] * (h->posi[2] - objw->posi[2]) > 0.0f;
}

// How a thrown enemy inside a test's range is dealt with: true ends the
// search with a hit.
enum class Catch { End, EndQuiet, Reflect, Rolling };

// Shared search behind the four balloon tests. It walks the enemy list through the next cursor,
// skips those not thrown, and lets how decide what happens to one strictly inside range. Returns 1
// at the first accepted enemy and 0 when none is accepted.
int balloon_test(OBJWORK* objw, float range, float offset, float off_rr, Catch how) {
  dvBoss02Data* w = work(objw);
  float hp[4];
  hit_point(objw, offset, off_rr, hp);
  int next = 0;
  while (OBJWORK* o = UgGetOBJWORKD(BLN_FAMILY, BLN_TYPE_NORMAL, next, &next)) {
    if (!thrown(o)) continue;
    const float to[4] = {o->posi[0] - hp[0], 0.0f, o->posi[2] - hp[2], 0.0f};
    // teki_vec is written for each thrown enemy looked at, before the range test, so after a miss
    // it still holds the direction to the last one examined.
    radial(to, w->teki_vec);
    if (!(dist3(o->posi, hp) < range)) continue;
    switch (how) {
      case Catch::End:
        cvSetBosshitA(o->posi);
        // The search returns right after freeing the enemy, so the cursor is not used again once
        // its object is gone.
        UgFreeOBJWORK(o);
        return 1;
      case Catch::EndQuiet:
        UgFreeOBJWORK(o);
        return 1;
      case Catch::Reflect:
        // teki_vec has no vertical part, so the enemy is sent off level at 5 units a frame, away
        // from the hit point, and its old vertical speed is lost.
        for (int i = 0; i < 3; ++i) o->spd[i] = w->teki_vec[i] * 5.0f;
        return 1;
      case Catch::Rolling: {
        float r[4], v[4];
        radial(objw->posi, r);
        radial(o->spd, v);
        const int d = hero_to(objw, w->rt_leng);
        // Accepts an enemy flying outward within about 37 degrees of the object's own radial
        // direction, while the hero is between a quarter and three quarters of a lap away. With a
        // lap of 800 that means 200 to 600, so the throw has to cross the ring. An enemy with no
        // ground speed gives 0 and is refused.
        if (r[0] * v[0] + r[2] * v[2] > 0.8f && d >= w->rt_leng / 4 && d <= 3 * (w->rt_leng / 4)) {
          UgFreeOBJWORK(o);
          return 1;
        }
        // A refused enemy is thrown back harder than in the Reflect case, and the search goes on,
        // so one call can repel several.
        for (int i = 0; i < 3; ++i) o->spd[i] = w->teki_vec[i] * 8.0f;
        break;
      }
    }
  }
  return 0;
}

// The new row runs at the next call of the step function. When a state sets the row twice in one
// call, the later one wins, and several states depend on that.
void set_row(OBJWORK* objw, int row) { objw->bun0 = static_cast<s16>(row); }
void set_sub(OBJWORK* objw, int row) { objw->bun1 = static_cast<s16>(row); }

// The height moves by the old speed before gravity is taken off. From height 0, speed 3.0 and
// fall_g 0.07 this gives -3.0, where fall_step_late gives -2.93.
void fall_step(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  w->now_height -= objw->spd[1];
  objw->spd[1] -= w->fall_g;
}
// The same in the other order.
void fall_step_late(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  objw->spd[1] -= w->fall_g;
  w->now_height -= objw->spd[1];
}

float route_y(OBJWORK* objw) {
  FVECTOR p;
  route_point(objw, p);
  return p[1];
}

// The drop of steps 6 to 8: toward the route point, falling.
void drop_move(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  objw->posi[0] += w->tar_pos[0];
  objw->posi[2] += w->tar_pos[2];
  fall_step(objw);
  objw->posi[1] = route_y(objw) + w->now_height;
}

// The part of the lap already covered, from 0 to 1, not an angle; callers multiply it by kPi2. A
// route without length gives 0.
float lap_heading(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  if (w->rt_leng <= 0) return 0.0f;
  return static_cast<float>(static_cast<double>(GetMichinori(&objw->rtw)) / w->rt_leng);
}

// Sends the clones still tracked into their burst and forgets them. Each slot is emptied together
// with its count in flg_bunsin, since other code takes a zero count to mean that no clone is left.
void clones_burst(OBJWORK* boss) {
  dvBoss02Data* w = work(boss);
  for (EEPtr<OBJWORK>& c : w->bunsin) {
    if (!c) continue;
    set_row(c.get(), dv2B_BURST_INIT);
    set_sub(c.get(), dv2SUB_NULL);
    c = nullptr;
    w->flg_bunsin -= 1;
  }
}

void all_spawners(dvBoss02Data* w, int on) {
  for (int& f : w->fl_jigen) f = on;
}

// The roll's bounce while it may bounce: on landing a smaller rebound.
bool roll_bounce(OBJWORK* objw, bool landed) {
  dvBoss02Data* w = work(objw);
  // The rebound weakens with each landing: num_bound 1 gives 5/3, or 1.67, and num_bound 2 gives
  // 1.25. Gravity is left out in the landing frame, so the full rebound speed lifts the object.
  if (landed) {
    objw->spd[1] = 5.0f / static_cast<float>(w->num_bound + 2);
    w->num_bound += 1;
  } else {
    objw->spd[1] -= w->fall_g;
  }
  w->now_height -= objw->spd[1];
  return landed;
}

// Sets all three coordinates: dvRevisedPosition places x and z leng units inside the route and
// returns the route's y, to which the height is added, with lift raising the centre above it.
void roll_place(OBJWORK* objw, float leng, float lift) {
  dvBoss02Data* w = work(objw);
  objw->posi[1] = dvRevisedPosition(objw, leng) - lift + w->now_height;
}

void roll_move(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  MichiMove(&objw->rtw, w->walk_spd);
  // Absolute values let a backward roll add up as a forward one does. walk_total decides when a
  // roll slows down, while rt_se_walk is cleared at each rumble.
  w->walk_total += std::abs(w->walk_spd);
  w->rt_se_walk += std::abs(w->walk_spd);
}

}  // namespace

// The drop states are shared by the boss and its clones, and stat1 tells them apart.
bool is_boss(const OBJWORK* objw) { return objw->stat1 == dvBOSS_02; }

void route_point(OBJWORK* objw, float* p) {
  p[3] = 1.0f;
  MichiPosi(&objw->rtw, p);
}

// Snaps the object to its route point. Passing clear also drops the remaining height and fall
// speed, which a landing needs, since the next state would otherwise start with the overshoot of
// the last frame.
void on_route(OBJWORK* objw, bool clear) {
  route_point(objw, objw->posi);
  if (!clear) return;
  work(objw)->now_height = 0.0f;
  objw->spd[1] = 0.0f;
}

int fall_frames(OBJWORK* objw, float v0) {
  return dvCalcInterPoint2RouteByY(v0, work(objw)->fall_g, objw->posi[1], route_y(objw));
}

// Prepares the drop that drop_move carries out: the launch speed, the frame count in reg0 and the
// x and z step per frame. The route position, fall_g and now_height must be set beforehand,
// because the count depends on the first two and drop_move continues from the third.
void drop_to_route(OBJWORK* objw, float v0) {
  dvBoss02Data* w = work(objw);
  objw->spd[1] = v0;
  objw->reg0 = fall_frames(objw, v0);
  FVECTOR p;
  route_point(objw, p);
  // A count of zero or less is replaced by 1, so the division holds and the whole gap is covered
  // in one step.
  const float n = objw->reg0 > 0 ? static_cast<float>(objw->reg0) : 1.0f;
  w->tar_pos[0] = (p[0] - objw->posi[0]) / n;
  w->tar_pos[2] = (p[2] - objw->posi[2]) / n;
}

// Recording the number in mot_num is what lets body_motion_next step on from it, so a motion
// started directly through SetAct would break that chain.
void body_motion(OBJWORK* objw, int mot, bool ip) {
  dvBoss02Data* w = work(objw);
  w->mot_num = mot;
  if (ip)
    SetActIp(w->sfx_boss, mot);
  else
    SetAct(w->sfx_boss, mot);
}
void body_motion_next(OBJWORK* objw, int by, bool ip) { body_motion(objw, work(objw)->mot_num + by, ip); }
bool body_motion_end(OBJWORK* objw) { return dvCheckActEnd(work(objw)->sfx_boss) != 0; }

// The same for the armoured model, with its number in mot_sub. dvBoss02RollingInit2 writes mot_sub
// as well, for the separate armour model.
void armor_motion(OBJWORK* objw, int mot, bool ip) {
  dvBoss02Data* w = work(objw);
  w->mot_sub = mot;
  if (ip)
    SetActIp(w->sfx_boss_armor, mot);
  else
    SetAct(w->sfx_boss_armor, mot);
}
void armor_motion_next(OBJWORK* objw, bool ip) { armor_motion(objw, work(objw)->mot_sub + 1, ip); }
bool armor_motion_end(OBJWORK* objw) { return dvCheckActEnd(work(objw)->sfx_boss_armor) != 0; }

void sound(OBJWORK* objw, u64 word) { dvSoundSEKeyON(word, objw->posi, 0, nullptr); }

// The puffs appear at the route point below the object, not at the object itself, so they stay on
// the ground while it bounces.
void smoke_puffs(OBJWORK* objw, int n) {
  FVECTOR p;
  route_point(objw, p);
  for (int i = 0; i < n; ++i) dvB2_SmokeSetRGB3(p, 255, 255, 255, work(objw)->tex_smoke);
}

// Hit handling for the states run by both kinds of object. A clone only reports to the boss; the
// boss then acts on that report for itself and all clones.
void clone_or_boss_checks(OBJWORK* objw) {
  if (!is_boss(objw)) {
    dvBoss02BunsinHitCheck(objw);
    return;
  }
  // This has to come before dvCheckHitFlag, which clears the flag that it reads. With
  // dvCheckHitFlag last, a clone hit also overrides the boss's own hit from the same call.
  dvBoss02CheckBunsinHitFlag(objw);
  dvBoss02CheckBoss(objw);
  dvCheckHitFlag(objw);
}

void hero_test(OBJWORK* objw) { dvHitCheckPirwen(objw, 30.0f, 15.0f, 0.0f); }

}  // namespace dvboss02

using namespace dvboss02;

// ---- Hit tests and geometry.

int dvHitCheck(OBJWORK* objw, float range, float offset, float off_rr) {
  // Frees the enemy and shows the hit effect at its place; dvHitCheckQuiet frees it without the
  // effect, and dvHitCheckReflect leaves it alive and throws it back.
  return balloon_test(objw, range, offset, off_rr, Catch::End);
}
int dvHitCheckQuiet(OBJWORK* objw, float range, float offset, float off_rr) {
  return balloon_test(objw, range, offset, off_rr, Catch::EndQuiet);
}
int dvHitCheckReflect(OBJWORK* objw, float range, float offset, float off_rr) {
  return balloon_test(objw, range, offset, off_rr, Catch::Reflect);
}
int dvHitCheckRolling2(OBJWORK* objw, float range, float offset, float off_rr) {
  return balloon_test(objw, range, offset, off_rr, Catch::Rolling);
}

// Tests a sphere around the hit point. When the hero is inside, he is handed to dvHuttobiPirwen
// together with the lap length.
int dvHitCheckPirwen(OBJWORK* objw, float range, float offset, float off_rr) {
  OBJWORK* h = hero();
  if (h == nullptr) return 0;
  float hp[4];
  hit_point(objw, offset, off_rr, hp);
  if (!(dist3(h->posi, hp) < range)) return 0;
  dvHuttobiPirwen(objw, h, work(objw)->rt_leng);
  return 1;
}

// Tests an upright cylinder instead of a sphere: the ground distance up to and including range,
// and a height from 130 above the object to 60 below it.
int dvHitCheck2Pirwen(OBJWORK* objw, float range) {
  OBJWORK* h = hero();
  if (h == nullptr) return 0;
  const float dx = h->posi[0] - objw->posi[0], dz = h->posi[2] - objw->posi[2];
  if (std::sqrt(dx * dx + dz * dz) > range) return 0;
  if (h->posi[1] < objw->posi[1] - 130.0f || h->posi[1] > objw->posi[1] + 60.0f) return 0;
  dvHuttobiPirwen(objw, h, work(objw)->rt_leng);
  return 1;
}

namespace {

// Measures along the route, so a fast roll sweeps a stretch of track rather than a sphere. range
// is in route units, 4096 to one unit of length.
bool near_on_route(OBJWORK* objw, int range, float height, float offset) {
  OBJWORK* h = hero();
  if (h == nullptr) return false;
  const int len = work(objw)->rt_leng;
  const int d = hero_to(objw, len);
  // Accepts both sides of the object: with a lap of 800 and a range of 100, distances 0 to 100 and
  // 700 to 799 pass.
  if (d > range && d < len - range) return false;
  // The window reaches 60 further down than up. A height of 30 without offset runs from 15 above
  // the object to 75 below it, and a negative offset moves the window up.
  const float lo = objw->posi[1] - height / 2.0f + offset, hi = objw->posi[1] + height / 2.0f + 60.0f + offset;
  return h->posi[1] >= lo && h->posi[1] <= hi;
}

}  // namespace

int dvHitCheck3Pirwen(OBJWORK* objw, int range, float height) {
  if (!near_on_route(objw, range, height, 0.0f)) return 0;
  dvHuttobiPirwen(objw, hero(), work(objw)->rt_leng);
  return 1;
}

int dvHitCheck4Pirwen(OBJWORK* objw, int range, float height, float offset) {
  return near_on_route(objw, range, height, offset) ? 1 : 0;
}

// Bursts each clone that comes within 80 of the object, as when the rolling boss runs into them.
// The sound is played at the clone's place, and the loop stops once the count reaches zero.
void dvHitCheckBossAndBunsin(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  for (EEPtr<OBJWORK>& c : w->bunsin) {
    if (w->flg_bunsin == 0) return;
    if (!c || !(dist3(c->posi, objw->posi) < 80.0f)) continue;
    OBJWORK* o = c.get();
    set_row(o, dv2B_BURST_INIT);
    set_sub(o, dv2SUB_NULL);
    c = nullptr;
    w->flg_bunsin -= 1;
    sound(o, DV_B2_SE_BURST);
  }
}

// Kills the walkers lying within range along the route on either side. Height is not looked at,
// and one call can kill several.
void dvHitCheckCrushZaz(OBJWORK* objw, float range) {
  const int len = work(objw)->rt_leng;
  int next = 0;
  while (OBJWORK* o = UgGetOBJWORKD(3, kWalkerType, next, &next)) {
    int d = GetMichinori(&objw->rtw) - GetMichinori(&o->rtw);
    if (d < 0) d += len;
    if (static_cast<float>(d) <= range || static_cast<float>(d) >= static_cast<float>(len) - range)
      UgInitBalloonHitDead(o, static_cast<ZAKO_COMMON*>(o->Work.get()));
  }
}

// Draws thrown enemies toward the object by force units per call. Their speed is left alone, so
// the pull is added to their own flight.
void dvBoss02Inhole(OBJWORK* objw, float force) {
  int next = 0;
  while (OBJWORK* o = UgGetOBJWORKD(BLN_FAMILY, BLN_TYPE_NORMAL, next, &next)) {
    if (!thrown(o)) continue;
    const float d = dist3(objw->posi, o->posi);
    // An enemy exactly at the object's position has no direction to be pulled in, and dividing by
    // its distance would fail.
    if (!(d > 0.0f)) continue;
    for (int i = 0; i < 3; ++i) o->posi[i] += (objw->posi[i] - o->posi[i]) / d * force;
  }
}

// Moves x and z to the route point shifted leng units toward the axis and returns the route's y
// without touching posi[1], which the caller must set. For a route point at x 300, z 400 and leng
// 50, the result is x 270, z 360.
float dvRevisedPosition(OBJWORK* objw, float leng) {
  FVECTOR p, r;
  route_point(objw, p);
  radial(p, r);
  objw->posi[0] = p[0] - leng * r[0];
  objw->posi[2] = p[2] - leng * r[2];
  return p[1];
}

// Turns the object with its place on the lap and tips it over gradually. A quarter of a lap gives
// three quarters of a turn, wrapped to -kHalfPi.
void dvBoss02SetRollingRotInit(OBJWORK* objw) {
  objw->rot[1] = wrap(kPi2 - kPi2 * lap_heading(objw));
  float rz = objw->rot[2];
  if (rz < 0.0f) rz += kPi2;
  // From 0, each call closes a sixteenth of the gap to a quarter turn, starting with about 0.098,
  // so the tilt eases into the value that dvBoss02SetRollingRot then fixes.
  objw->rot[2] = wrap(objw->rot[2] + std::fabs(kHalfPi - rz) / 16.0f);
}

// Spins the object about rot[0] in the sense of its travel; a speed of zero counts as backward.
void dvBoss02SetRollingRot(OBJWORK* objw, float step) {
  objw->rot[0] = wrap(work(objw)->walk_spd <= 0 ? objw->rot[0] + step : objw->rot[0] - step);
  objw->rot[1] = wrap(kPi2 - kPi2 * lap_heading(objw));
  objw->rot[2] = kHalfPi;
}

// ---- The clone-hit chain.

void dvBoss02BunsinHitCheck(OBJWORK* clone) {
  if (!dvHitCheckReflect(clone, 50.0f, 30.0f, 0.0f)) return;
  // In a clone, bunsin[0] refers to the boss. The clone only raises the flag here, and the boss
  // reacts when its own checks run.
  if (OBJWORK* boss = work(clone)->bunsin[0].get()) work(boss)->hit_flg = 2;
}

// Puts the boss and its clones back on the normal gravity of 0.07 after a clone was hit. The flag
// stays set, so that dvCheckHitFlag can still see it.
void dvBoss02CheckBunsinHitFlag(OBJWORK* boss) {
  dvBoss02Data* w = work(boss);
  if (w->hit_flg != 2) return;
  w->fall_g = 0.07f;
  each_clone(boss, [](OBJWORK* c) { work(c)->fall_g = 0.07f; });
}

// Consumes the flag: the boss and all clones stop walking and enter their clown rows together.
// Returns 1 when that happened.
int dvCheckHitFlag(OBJWORK* boss) {
  dvBoss02Data* w = work(boss);
  if (w->hit_flg != 2) return 0;
  w->hit_flg = 0;
  w->walk_spd = 0;
  set_row(boss, dv2CLOWN_INIT);
  each_clone(boss, [](OBJWORK* c) {
    work(c)->walk_spd = 0;
    set_row(c, dv2B_CLOWN_INIT);
  });
  return 1;
}

void dvBoss02CheckBoss(OBJWORK* boss) {
  if (!dvHitCheck(boss, 50.0f, 30.0f, 0.0f)) return;
  set_row(boss, dv2INIT_HIT);
  each_clone(boss, [](OBJWORK* c) { work(c)->fall_g = 0.21f; });
}

// Mode 0 restores normal gravity, mode 1 triples it and mode 2 sends the clone to its waiting
// sub-state. Other modes and a null clone do nothing.
void dvBoss02BunsinControl(int mode, OBJWORK* clone) {
  if (clone == nullptr) return;
  if (mode == 0) work(clone)->fall_g = 0.07f;
  if (mode == 1) work(clone)->fall_g = 0.21f;
  if (mode == 2) set_sub(clone, dv2SUB_CLOWN_WAIT);
}

// ---- Choices.

void dvBoss02CreateDummy(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  const int len = w->rt_leng;
  int r = dvGetRand();
  while (len > 0 && r > len) r -= len;
  SetMichinori(&objw->rtw, r);
  const auto wrapped = [len](int m) { return m > len ? m - len : m; };
  // The height is measured against the new route place, so SetMichinori has to come first. It is
  // negative here when the boss hangs above the route.
  w->now_height = objw->posi[1] - route_y(objw);
  w->bunsin[0] = dvBoss02BunsinSet(objw, wrapped(r + len / 2));
  w->bunsin[1] = dvBoss02BunsinSet(objw, wrapped(r + len / 4));
  w->bunsin[2] = dvBoss02BunsinSet(objw, wrapped(r + 3 * (len / 4)));
  w->flg_bunsin = 3;
  drop_to_route(objw, 3.0f);
  sound(objw, DV_B2_SE_CLONES0);
  sound(objw, DV_B2_SE_CLONES1);
  set_row(objw, dv2SET_DUMMY);
}

// Turns a route distance into an index of wave_prob, by eighths of a lap and the shorter way
// round. With a lap of 800, 650 becomes 150 and gives row 1; the far point at 400 would give 4 and
// is held at 3.
int dvBoss02WaveRow(int d, int len) {
  if (len <= 0) return 0;
  d %= len;
  if (d < 0) d += len;
  if (d > len / 2) d -= len;
  d = std::abs(d);
  const int eighth = len / 8;
  const int row = eighth > 0 ? d / eighth : 3;
  return row > 3 ? 3 : row;
}

// Chooses between the wave attack and the walking attack. num_bound serves as a flag here: a wave
// sets it and dvBoss02Main2Init clears it, so two waves do not follow each other. A roll also
// leaves it above zero.
void dvBoss02Main2Select(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  if (w->num_bound == 0) {
    const int row = dvBoss02WaveRow(hero_to(objw, w->rt_leng), w->rt_leng);
    // A table value of 3 passes for the remainders 0, 1 and 2, so the wave grows likelier with
    // distance, from 3 in 10 close by to 8 in 10 at the far side.
    if (dvGetRand() % 10 < w->wave_prob[row]) {
      w->num_bound = 1;
      set_row(objw, dv2WAVE_ATTACK_INIT);
      return;
    }
  }
  set_row(objw, dv2MAIN2_INIT);
}

void dvBoss02Main2Init(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  w->b2_bunri = 2;
  set_row(objw, dv2MAIN2);
  set_sub(objw, dv2SUB_JUMP2_SET0);
  objw->spd[1] = 0.0f;
  for (int i = 0; i < 3; ++i) objw->rot[i] = 0.0f;
  w->num_bound = 0;
  w->jump_v0 = 4.5f;
  w->now_height = 0.0f;
  bool forward;
  // Seven times in ten the boss takes the shorter way to the hero. With a lap of 800, the hero at
  // 100 and the boss at 700, the distance is 600, more than half, so it goes forward over the
  // seam. Otherwise the direction is random, forward in 21 of 30 cases.
  if (dvGetRand() % 10 < 7)
    forward = hero_to(objw, w->rt_leng) > w->rt_leng / 2;
  else
    forward = dvGetRand() % 30 < 21;
  // Route positions count 4096 to the unit, so this is one unit per frame.
  w->walk_spd = forward ? 4096 : -4096;
  objw->freg7 = forward ? kTurn30 : -kTurn30;
  armor_motion(objw, forward ? 4 : 14);
  on_route(objw, false);
  all_spawners(w, 1);
}

// ---- The spawn, the step function and removal.

OBJWORK* dvSetBoss02() {
  ROUTE* route = GetMichiAdrs(0);
  if (route == nullptr) return nullptr;
  OBJWORK* objw = dvGetObjworkMem(DV_B2_BLOCK);
  if (objw == nullptr) return nullptr;
  dvBoss02Data* w = work(objw);
  w->sfx_boss = dvGetSfxModel(DV_B2_MODEL_BODY);
  w->sfx_boss_armor = dvGetSfxModel(DV_B2_MODEL_ARMORED);
  w->sfx_armor = dvGetSfxModel(DV_B2_MODEL_ARMOR);
  w->sfx_armor_no = dvGetSfxModel(DV_B2_MODEL_SHELL);
  w->sfx_anchor = dvGetSfxModel(DV_B2_MODEL_ANCHOR);
  w->sfx_chain = dvGetSfxModel(DV_B2_MODEL_CHAIN);
  if (dvLoadTexture2(DV_B2_SMOKE_SLOT) <= 0) {
    // The models were already taken by now, so the full removal is used; it copes with empty
    // slots.
    dvDelBoss02(objw);
    return nullptr;
  }
  objw->stat0 = DV_FAMILY;
  objw->stat1 = dvBOSS_02;
  objw->bun0 = dv2INIT;
  w->hit_damage = 0;
  w->fall_g = 0.07f;
  SetRouteNo(&objw->rtw, 0);
  SetMichinori(&objw->rtw, 0);
  w->rt_leng = GetRouteLength(route) * 4096;
  // Roll speed for each hit in a row, in route units per frame: 16384 is 4 units and 90112 is 22.
  static constexpr int kRolling[8] = {16384, 20480, 24576, 36864, 49152, 61440, 77824, 90112};
  static constexpr int kWave[4] = {3, 4, 6, 8};
  for (int i = 0; i < 8; ++i) w->rolling_spd[i] = kRolling[i];
  for (int i = 0; i < 4; ++i) w->wave_prob[i] = kWave[i];
  w->zaz_crush = 1;
  return objw;
}

// One frame of the boss. A row number outside the table is ignored, which also skips the camera
// and spawner updates.
void dvBoss02(OBJWORK* objw) {
  if (objw->bun0 < 0 || objw->bun0 >= DV_B2_ROWS) return;
  ObjBoss02Tbl[objw->bun0](objw);
  // A state may have ended the object.
  if (objw->stat0 != DV_FAMILY || !objw->Work) return;
  dvCamControl(objw);
  dvJigenControl(objw);
}

// The states only write the wanted camera number into cam_set; it is passed on here once per
// frame, with cam_now given by address.
void dvCamControl(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  dvCamControl3(objw, w->cam_set, &w->cam_now);
}

void dvJigenControl(OBJWORK* objw) { dvJigenSwitch(work(objw)->fl_jigen); }

// Erases the models and empties their slots before the object itself goes, since the slots live in
// its work area. The clones are not touched; dvDelBunsin removes those.
void dvDelBoss02(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  for (EEPtr<SFXOBJ>* m :
       {&w->sfx_boss, &w->sfx_boss_armor, &w->sfx_armor, &w->sfx_armor_no, &w->sfx_anchor, &w->sfx_chain}) {
    if (*m) EraseSfxObject(*m);
    *m = nullptr;
  }
  dvDeleteObjwork(objw);
}

void dvDelBunsinSub(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  if (w && w->sfx_boss) EraseSfxObject(w->sfx_boss);
  dvDeleteObjwork(objw);
}

// Removes the tracked clones at once, without the burst that clones_burst starts. A clone dropped
// from bunsin earlier is not reached.
void dvDelBunsin(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  if (w->flg_bunsin == 0) return;
  for (EEPtr<OBJWORK>& c : w->bunsin) {
    if (c) dvDelBunsinSub(c.get());
    c = nullptr;
  }
  w->flg_bunsin = 0;
}

// ---- Drawing.

namespace {

void draw_at(SFXOBJ* m, FVECTOR pos, FVECTOR rot, int cnd) {
  if (m) dvDrawModelOrder(m, pos, rot, 1.0f, cnd, 1, true);
}

}  // namespace

void dvDrawBoss02(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  if (!w->sfx_boss) return;
  dvDrawModel2(objw, w->sfx_boss, objw->posi, objw->rot, 1.0f, 4);
  dvCallabDrawShadow(w->sfx_boss, objw->posi, -5.0f, 300.0f);
}

void dvBoss02DrawBossArmor(OBJWORK* objw) { draw_at(work(objw)->sfx_boss_armor, objw->posi, objw->rot, 1); }

// b2_bunri tells how body and armour are put together: 0 draws both at the object, 1 and 4 draw
// the body apart at b2_pos, 2 uses the single armoured model, and 3 draws the body with
// sfx_armor_no.
void dvBoss02DrawArmor(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  switch (w->b2_bunri) {
    case 0:
      draw_at(w->sfx_boss, objw->posi, objw->rot, 1);
      draw_at(w->sfx_armor, objw->posi, objw->rot, 1);
      break;
    case 1:
      draw_at(w->sfx_boss, w->b2_pos, w->b2_rot, 4);
      draw_at(w->sfx_armor, objw->posi, objw->rot, 1);
      break;
    case 2:
      dvBoss02DrawBossArmor(objw);
      break;
    case 3:
      draw_at(w->sfx_boss, objw->posi, objw->rot, 1);
      draw_at(w->sfx_armor_no, objw->posi, objw->rot, 1);
      // Drawing also updates state here: b2_pos follows the object for as long as mode 3 is drawn.
      for (int i = 0; i < 4; ++i) w->b2_pos[i] = objw->posi[i];
      break;
    case 4:
      draw_at(w->sfx_boss, w->b2_pos, w->b2_rot, 1);
      draw_at(w->sfx_armor_no, objw->posi, objw->rot, 1);
      break;
    default:
      break;
  }
}

void dvDrawDamageGauge(OBJWORK*) {}

// ---- The main states.

namespace {

// An idle row without a transition, in which the pad's left and right turn the boss by kTurn50 per
// call and circle brings back its start pose and removes the clones.
void dvBoss02Null(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  const kPadDATA& p = GameGbl.kpd[1];
  if (p.trg & kPadCircle) {
    objw->Draw = dvDrawBoss02;
    body_motion(objw, 1);
    for (int i = 0; i < 3; ++i) objw->rot[i] = 0.0f;
    objw->muki[0] = 0.0f;
    objw->muki[1] = 0.0f;
    objw->muki[2] = -1.0f;
    objw->freg0 = 0.0f;
    dvDelBunsin(objw);
  }
  if (p.lvl & kPadLeft) objw->freg0 = wrap(objw->freg0 - kTurn50);
  if (p.lvl & kPadRight) objw->freg0 = wrap(objw->freg0 + kTurn50);
  objw->muki[0] = std::cos(objw->freg0);
  objw->muki[1] = 0.0f;
  objw->muki[2] = std::sin(objw->freg0);
  objw->rot[1] = dvVec2RotY(objw->muki);
  (void)w;
}

// Starts a round of phase one from the centre of the ring. It is entered again after each series
// of rolls, so the roll counter, hit flag and clone slots are reset, while hit_damage is kept.
void dvBoss02Init(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  set_sub(objw, dv2SUB_NULL);
  objw->Draw = dvDrawBoss02;
  objw->DrEff = dvDrawDamageGauge;
  // A clone still alive stays in play, no longer tracked.
  for (EEPtr<OBJWORK>& c : w->bunsin) c = nullptr;
  w->flg_bunsin = 0;
  w->hit_flg = 0;
  w->n_rolling = 0;
  objw->spd[1] = 0.0f;
  body_motion(objw, 9);
  for (int i = 0; i < 3; ++i) objw->posi[i] = objw->rot[i] = 0.0f;
  objw->posi[3] = 1.0f;
  // posi[1] is 0 and later states compute it as the route's y plus now_height, so the height must
  // start as the negative route y or the boss would jump at launch.
  w->now_height = -route_y(objw);
  sound(objw, DV_B2_SE_START0);
  sound(objw, DV_B2_SE_START1);
  set_row(objw, dv2WAIT_RKT);
}

void dvBoss02RocketWait(OBJWORK* objw) {
  if (!body_motion_end(objw)) return;
  objw->spd[1] = 8.0f;
  body_motion(objw, 10);
  work(objw)->cam_set = 1;
  set_row(objw, dv2RKT);
}

// Climbs out of view while spinning. At a launch speed of 8 and fall_g 0.07 the rise would peak
// near 460, so the -400 line is crossed on the way up. With fall_g 0.14 it would peak near 232 and
// the row would not change.
void dvBoss02Rocket(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  fall_step(objw);
  objw->posi[1] = route_y(objw) + w->now_height;
  objw->rot[1] = wrap(objw->rot[1] + kRocketSpin);
  dvHitCheckReflect(objw, 50.0f, 30.0f, 0.0f);
  if (objw->posi[1] < -400.0f) {
    body_motion(objw, 11);
    objw->reg0 = 60;
    set_row(objw, dv2RKT_STOP);
  }
}

void dvBoss02RocketStop(OBJWORK* objw) {
  // The test comes before the decrement, so a count of 60 ends at the 61st call.
  if (objw->reg0-- == 0) set_row(objw, dv2CRT_DUMMY);
}

void dvBoss02SetDummy(OBJWORK* objw) {
  drop_move(objw);
  if (body_motion_end(objw)) {
    body_motion_next(objw);
    // The row is stepped by one instead of being named, because clones run this function under
    // their own numbering. The drop rows must therefore stay adjacent and in the same order in
    // both tables.
    objw->bun0 += 1;
  }
  dvHitCheckReflect(objw, 50.0f, 30.0f, 0.0f);
  hero_test(objw);
}

void dvBoss02SetDummy2(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  drop_move(objw);
  // Starts the next motion when fewer than 54 frames of fall remain. The estimate is made after
  // drop_move, from the updated speed and height.
  if (dvCalcInterPoint2RouteByY(objw->spd[1], w->fall_g, objw->posi[1], route_y(objw)) < 54) {
    body_motion_next(objw);
    objw->bun0 += 1;
  }
  clone_or_boss_checks(objw);
  hero_test(objw);
}

void dvBoss02SetDummyEnd(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  drop_move(objw);
  // A height above zero means the object has passed below the route; on_route removes that
  // overshoot.
  if (w->now_height > 0.0f) {
    w->jump_v0 = 4.5f;
    on_route(objw, true);
    body_motion_next(objw);
    objw->bun0 += 1;
  }
  if (is_boss(objw)) w->cam_set = 0;
  clone_or_boss_checks(objw);
  hero_test(objw);
}

void dvBoss02SetDummyEnd2(OBJWORK* objw) {
  if (body_motion_end(objw)) {
    body_motion(objw, 2);
    objw->bun0 += 1;
  }
  clone_or_boss_checks(objw);
  hero_test(objw);
}

void dvBoss02MainInit(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  objw->bun0 += 1;
  set_sub(objw, dv2SUB_JUMP_SET);
  w->jump_v0 = 4.5f;
  on_route(objw, true);
  body_motion(objw, 2);
  all_spawners(w, 1);
}

// The sub-state moves the boss first, and the tests then use its new position. A hit replaces
// whatever row dvBoss02Sub chose.
void dvBoss02Main(OBJWORK* objw) {
  dvBoss02Sub(objw);
  dvBoss02CheckBunsinHitFlag(objw);
  dvBoss02CheckBoss(objw);
  hero_test(objw);
}

// Starts the flight after a hit. hit_damage counts over the whole fight, whereas n_rolling counts
// hits in the current series and picks the speed, so hitting the boss again while it rolls makes
// it faster.
void dvBoss02InitHit(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  sound(objw, DV_B2_SE_HIT[dvGetRand() % 3]);
  body_motion(objw, w->n_rolling != 0 ? 15 : 7);
  w->num_bound = 0;
  w->n_rolling += 1;
  objw->spd[1] = 4.0f;
  w->fall_g = 0.28f;
  w->walk_total = 0;
  w->hit_damage += 1;
  objw->freg7 = 50.0f;
  if (w->hit_damage == kPhaseOneHits) {
    // The seventh hit ends phase one, so the remaining clones are sent away here.
    clones_burst(objw);
    w->cam_set = 4;
  } else {
    w->cam_set = 3;
  }
  // Hits 1 to 8 use rows 0 to 7, and later ones stay on row 7.
  const int row = w->n_rolling > 8 ? 7 : w->n_rolling - 1;
  const int spd = w->rolling_spd[row] * 3 / 4;
  // The flight runs at three quarters of the roll speed, 12288 for the first hit, and away from
  // the hero: when the route's direction leads toward him, the boss goes backward.
  w->walk_spd = route_toward_hero(objw) ? -spd : spd;
  objw->reg0 = fall_frames(objw, objw->spd[1]);
  set_row(objw, dv2MOV_HIT);
}

void dvBoss02BurstHit(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  dvBoss02SetRollingRotInit(objw);
  MichiMove(&objw->rtw, w->walk_spd);
  w->walk_total += std::abs(w->walk_spd);
  fall_step_late(objw);
  // Before the seventh hit the boss lands on the route and rolls there. From then on it moves 3
  // units a frame toward the axis instead, and the roll starts once its y, as placed by the
  // previous call, is below the -50 line.
  if (w->hit_damage < kPhaseOneHits) {
    if (w->now_height > 0.0f) {
      w->now_height = 0.0f;
      set_row(objw, dv2INIT_ROLL);
    }
  } else {
    objw->freg7 += 3.0f;
    if (objw->posi[1] > -50.0f) set_row(objw, dv2INIT_ROLL);
  }
  roll_place(objw, objw->freg7, 30.0f);
}

// Turns the flight into a roll, keeping its direction but going up to the full table speed. The
// first rebound uses num_bound 0, so it is 2.5.
void dvBoss02RollingInit(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  w->fall_g = 0.07f;
  objw->spd[1] = 5.0f / static_cast<float>(w->num_bound + 2);
  w->num_bound += 1;
  body_motion(objw, 8);
  const int row = w->n_rolling > 8 ? 7 : w->n_rolling - 1;
  w->walk_spd = w->walk_spd <= 0 ? -w->rolling_spd[row] : w->rolling_spd[row];
  set_row(objw, dv2MOV_ROLL);
  // The last roll of phase one runs at twice the speed and replaces the row set just above. It
  // keeps the current height in freg5 and the route's radius in freg6 for dvBoss02Rolling3.
  if (w->hit_damage >= kPhaseOneHits) {
    objw->freg5 = w->now_height;
    w->walk_spd *= 2;
    FVECTOR p;
    route_point(objw, p);
    objw->freg6 = std::sqrt(p[0] * p[0] + p[2] * p[2]);
    w->cam_set = 5;
    set_row(objw, dv2MOV_ROLL3);
  }
  smoke_puffs(objw, 5);
  objw->reg0 = 0;
  w->rt_se_walk = 0;
  sound(objw, DV_B2_SE_ROLL);
}

// Rolls round the ring while it can still be hit, which starts dv2INIT_HIT over again with the
// next speed. The hit test stands after the stopping test, so a hit in the last frame keeps the
// series alive.
void dvBoss02Rolling(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  objw->reg0 += 1;
  // Only the first roll of a series bounces, for as long as num_bound is below 10. Later rolls hug
  // the route, with smoke every eighth frame and a rumble after each 32 units of length.
  if (w->n_rolling == 1 && w->num_bound < 10) {
    if (roll_bounce(objw, w->now_height >= 0.0f)) {
      sound(objw, DV_B2_SE_ROLL);
      smoke_puffs(objw, 3);
    }
  } else {
    w->now_height = 0.0f;
    if (objw->reg0 % 8 == 0) smoke_puffs(objw, 3);
    if (w->rt_se_walk > 0x20000) {
      sound(objw, DV_B2_SE_RUMBLE);
      w->rt_se_walk = 0;
    }
  }
  // After two laps the speed drops by a twentieth per frame. Integer division would stop this
  // below 20, far under the limit of 256 that ends the roll. Writing rot[0] each frame also stops
  // the visible spin.
  if (w->walk_total > 2 * w->rt_leng) {
    w->walk_spd -= w->walk_spd / 20;
    objw->rot[0] = -kHalfPi;
  }
  roll_move(objw);
  roll_place(objw, objw->freg7, 30.0f);
  dvBoss02SetRollingRot(objw, kRollSpin);
  if (std::abs(w->walk_spd) < 256) set_row(objw, dv2INIT_START);
  if (dvHitCheck(objw, 50.0f, 0.0f, objw->freg7)) set_row(objw, dv2INIT_HIT);
  dvHitCheck3Pirwen(objw, 0x22000, 30.0f);
  dvHitCheckBossAndBunsin(objw);
  dvCheckNearZaz(objw, 150.0f);
}

// The closing roll spirals inward by 0.3 a frame and begins to slow when less than 5 of the radius
// stored in freg6 is left. Thrown enemies are only thrown back, so no further hit counts.
void dvBoss02Rolling3(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  if (w->num_bound < 5 && w->n_rolling == 1)
    roll_bounce(objw, objw->posi[1] >= 0.0f);
  else
    w->now_height = objw->freg5;
  if (objw->freg6 - objw->freg7 < 5.0f) {
    w->walk_spd -= w->walk_spd / 20;
    objw->rot[0] = -kHalfPi;
  }
  objw->freg7 += 0.3f;
  roll_move(objw);
  roll_place(objw, objw->freg7, 30.0f);
  dvBoss02SetRollingRot(objw, kRollSpin);
  if (std::abs(w->walk_spd) < 256) set_row(objw, dv2FIRST_END_INIT);
  dvHitCheckReflect(objw, 50.0f, 0.0f, objw->freg7);
}

void start_rot(OBJWORK* objw) {
  objw->rot[1] = wrap(kHalfPi - kPi2 * lap_heading(objw));
  objw->rot[0] = objw->rot[2] = 0.0f;
}

void dvBoss02InitStarting(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  start_rot(objw);
  // Clearing the counter brings the next series back to the slowest roll speed.
  w->n_rolling = 0;
  body_motion(objw, 18);
  objw->posi[1] = route_y(objw);
  w->cam_set = 0;
  set_row(objw, dv2WAIT_START);
}

void dvBoss02WaitStarting(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  // The jump starts 51 frames before the motion ends. The target is the axis, so the current x and
  // z are themselves the distance to cover, and dvBoss02MoveStarting takes off a 51st part per
  // call: x 102 shrinks by 2 a frame.
  if (GetActCnt(w->sfx_boss) >= GetActEndCnt(w->sfx_boss) - 51.0f) {
    sound(objw, DV_B2_SE_RETURN);
    objw->posi[1] = route_y(objw);
    w->now_height = 0.0f;
    w->tar_pos[0] = objw->posi[0];
    w->tar_pos[1] = 0.0f;
    w->tar_pos[2] = objw->posi[2];
    objw->spd[1] = 2.4f;
    w->fall_g = 0.14f;
    objw->reg0 = 51;
    set_row(objw, dv2MOVE_START);
  }
  dvBoss02CheckBoss(objw);
  hero_test(objw);
}

void dvBoss02MoveStarting(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  objw->posi[0] -= w->tar_pos[0] / 51.0f;
  objw->posi[2] -= w->tar_pos[2] / 51.0f;
  fall_step_late(objw);
  objw->posi[1] = route_y(objw) + w->now_height;
  // The motion's end, not a height test, closes the jump. Position, speed and height are then set
  // exactly, and fall_g must be back at 0.07 for the next launch to climb far enough.
  if (body_motion_end(objw)) {
    set_row(objw, dv2INIT);
    for (int i = 0; i < 3; ++i) objw->posi[i] = 0.0f;
    objw->spd[1] = 0.0f;
    w->fall_g = 0.07f;
    w->now_height = 0.0f;
  }
}

// Toward the hero: muki set, freg7 its heading.
void face_hero(OBJWORK* objw) {
  if (OBJWORK* h = hero()) objw->freg7 = dvRotY2TargetSetMuki(objw, h->posi);
}

void dvBoss02ClownInit(OBJWORK* objw) {
  on_route(objw, false);
  body_motion(objw, 23);
  set_row(objw, dv2CLOWN);
  set_sub(objw, dv2SUB_CLOWN2_BOSS_SET);
  face_hero(objw);
  sound(objw, DV_B2_SE_CLOWN);
}

// A hit leaves this row for dv2INIT_HIT and sends the clones into their waiting sub-state, so that
// they don't go on with the act alone.
void dvBoss02Clown(OBJWORK* objw) {
  dvBoss02Sub(objw);
  if (dvHitCheck(objw, 50.0f, 30.0f, 0.0f)) {
    set_row(objw, dv2INIT_HIT);
    each_clone(objw, [](OBJWORK* c) { dvBoss02BunsinControl(2, c); });
  }
  hero_test(objw);
}

void dvBoss02ClownWait(OBJWORK*) {}

// Picks one speed of 4 to 12 units a frame and a random direction. The clones get the same speed
// and the same count of 180, which keeps the spacing between the figures.
void dvBoss02ShuffleInit(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  set_row(objw, dv2SHUFFLE);
  set_sub(objw, dv2SUB_SHUFFLE_SET);
  body_motion(objw, 31);
  on_route(objw, false);
  const int spd = (dvGetRand() % 5 + 2) * 8192;
  w->walk_spd = dvGetRand() % 2 == 0 ? -spd : spd;
  objw->reg0 = 180;
  const int walk = w->walk_spd;
  each_clone(objw, [walk](OBJWORK* c) {
    c->reg0 = 180;
    work(c)->walk_spd = walk;
  });
  w->cam_set = 2;
}

void dvBoss02Shuffle(OBJWORK* objw) {
  dvBoss02Sub(objw);
  hero_test(objw);
  dvHitCheckReflect(objw, 50.0f, 30.0f, 0.0f);
}

// Moves the boss to the axis for the hop that ends phase one. The count in reg0 is worked out for
// a landing 120 above the route, the height at which dvBoss02Init2 places it.
void dvBoss02FirstEndInit(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  set_row(objw, dv2FIRST_END);
  start_rot(objw);
  objw->posi[0] = objw->posi[2] = 0.0f;
  w->fall_g = 0.07f;
  objw->spd[1] = 5.2f;
  objw->reg0 = dvCalcInterPoint2RouteByY(5.2f, w->fall_g, objw->posi[1], route_y(objw) - 120.0f);
  face_hero(objw);
  body_motion(objw, 18);
}

void dvBoss02FirstEnd(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  fall_step_late(objw);
  objw->posi[1] = route_y(objw) + w->now_height - 30.0f;
  objw->rot[1] = dvReviseRot(objw->rot[1], objw->freg7, kTurn30);
  if (body_motion_end(objw)) {
    set_row(objw, dv2INIT2);
    w->fall_g = 0.07f;
    w->now_height = 0.0f;
    body_motion(objw, 32);
  }
}

// Lays down a fixed starting state for phase two, whatever the last roll left behind. The spawners
// are switched off and dvDeleteZakoCmn is called; dvBoss02Main2Init switches the spawners on
// again.
void dvBoss02Init2(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  set_row(objw, dv2COME_ARMOR_WAIT);
  set_sub(objw, dv2SUB_NULL);
  w->b2_bunri = 0;
  w->hit_damage = kPhaseOneHits;
  objw->posi[0] = objw->posi[2] = 0.0f;
  objw->posi[1] = route_y(objw) - 120.0f;
  for (int i = 0; i < 3; ++i) objw->rot[i] = 0.0f;
  w->now_height = 0.0f;
  objw->spd[1] = 0.0f;
  w->walk_spd = 0;
  w->jump_v0 = 0.0f;
  w->fall_g = 0.07f;
  body_motion(objw, 32);
  w->cam_set = 6;
  all_spawners(w, 0);
  dvDeleteZakoCmn();
}

void dvBoss02ComeonArmorWait(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  objw->rot[1] = dvReviseRot(objw->rot[1], objw->freg7, kTurn30);
  // A motion shorter than 150 frames lets the armour come at its end.
  if (GetActCnt(w->sfx_boss) >= 150.0f || body_motion_end(objw)) set_row(objw, dv2COME_ARMOR_INIT);
}

// From here the object's own position is that of the armour, and the body stays behind at b2_pos,
// 120 above the route. The armour starts at 420 above it, so now_height is -300 relative to the
// body.
void dvBoss02ComeonArmorInit(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  w->b2_bunri = 4;
  objw->Draw = dvBoss02DrawArmor;
  w->jump_v0 = 0.0f;
  w->now_height = -300.0f;
  const float ry = route_y(objw);
  objw->posi[0] = objw->posi[2] = 0.0f;
  objw->posi[1] = ry - 420.0f;
  w->b2_pos[0] = w->b2_pos[2] = 0.0f;
  w->b2_pos[1] = ry - 120.0f;
  w->b2_pos[3] = 1.0f;
  for (int i = 0; i < 4; ++i) w->b2_rot[i] = objw->rot[i];
  set_row(objw, dv2COME_ARMOR);
}

// The armour falls from rest and meets the body when now_height passes zero, after about 94 calls
// from 300 up.
void dvBoss02ComeonArmor(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  fall_step(objw);
  objw->posi[1] = route_y(objw) - 120.0f + w->now_height;
  if (w->now_height > 0.0f) {
    w->now_height = 0.0f;
    objw->spd[1] = 0.0f;
    objw->reg0 = 5;
    body_motion(objw, 1);
    set_row(objw, dv2COME_ARMOR_END);
  }
}

void dvBoss02ComeonArmorEnd(OBJWORK* objw) {
  if (objw->reg0-- != 0) return;
  // The two separate models are replaced by the joined one just as its first motion starts.
  work(objw)->b2_bunri = 2;
  armor_motion(objw, 24);
  set_row(objw, dv2COME_ARMOR_END2);
}

void dvBoss02ComeonArmorEnd2(OBJWORK* objw) {
  if (!armor_motion_end(objw)) return;
  armor_motion_next(objw, true);
  set_row(objw, dv2COME_ARMOR_END3);
}

void dvBoss02ComeonArmorEnd3(OBJWORK* objw) {
  if (!armor_motion_end(objw)) return;
  objw->freg7 = 0.0f;
  work(objw)->cam_set = 7;
  set_row(objw, dv2STANDUP_INIT);
}

void dvBoss02Main2(OBJWORK* objw) {
  dvBoss02Sub(objw);
  float range = 80.0f;
  // Between these two sub-states the boss can't be hurt: enemies within 180 vanish without effect,
  // and the hero is struck at 180 instead of 80. The comparison needs the sub-state numbers to
  // stay in order.
  if (objw->bun1 >= dv2SUB_JUMP2_SET3 && objw->bun1 <= dv2SUB_JUMP2_SET8) {
    dvHitCheckQuiet(objw, 180.0f, 65.0f, 0.0f);
    range = 180.0f;
  } else if (dvHitCheck(objw, 80.0f, 65.0f, 0.0f)) {
    set_row(objw, dv2HIT2_INIT);
    work(objw)->b2_bunri = 0;
  }
  dvHitCheck2Pirwen(objw, range);
  dvBoss02Inhole(objw, 3.0f);
}

void dvBoss02InitHit2(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  set_row(objw, dv2HIT2);
  objw->spd[1] = 5.0f;
  w->fall_g = 0.14f;
  w->num_bound = 0;
  w->walk_total = 0;
  w->walk_spd = route_toward_hero(objw) ? -6144 : 6144;
  objw->reg0 = fall_frames(objw, 5.0f);
  objw->freg0 = 0.0f;
  // Spreads a rise of 90 over the expected flight, so 60 frames give 1.5 each. dvBoss02Rolling2
  // places the object with a lift of 90, and without this run-up it would jump at the change of
  // rows.
  objw->freg1 = objw->reg0 > 0 ? 90.0f / static_cast<float>(objw->reg0) : 90.0f;
  body_motion(objw, 8);
  w->heart_flg = 0;
  w->cam_set = 10;
}

void dvBoss02BurstHit2(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  dvBoss02SetRollingRotInit(objw);
  MichiMove(&objw->rtw, w->walk_spd);
  fall_step_late(objw);
  if (w->now_height > 0.0f) set_row(objw, dv2ROLL2_INIT);
  const float ry = dvRevisedPosition(objw, 80.0f);
  objw->freg0 += objw->freg1;
  objw->posi[1] = ry + w->now_height - objw->freg0;
  FVECTOR p;
  route_point(objw, p);
  // The body gets its own place here, on the route and not 80 inside it, so b2_pos is ready when
  // the next state draws body and armour apart.
  w->b2_pos[0] = p[0];
  w->b2_pos[1] = p[1] + w->now_height - 40.0f;
  w->b2_pos[2] = p[2];
  w->b2_pos[3] = 1.0f;
}

void dvBoss02RollingInit2(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  set_row(objw, dv2MOV_ROLL2);
  set_sub(objw, dv2SUB_ROLLING_M0);
  // Unlike dvBoss02RollingInit, this counts the bounce before computing the speed, so the first
  // rebound is 5/3.
  w->num_bound += 1;
  w->fall_g = 0.07f;
  objw->spd[1] = 5.0f / static_cast<float>(w->num_bound + 2);
  w->now_height = 0.0f;
  body_motion(objw, 29);
  body_motion(objw, 8);
  w->walk_spd = w->walk_spd <= 0 ? -12288 : 12288;
  w->mot_sub = 1;
  SetAct(w->sfx_armor, 1);
  w->rt_se_walk = 0;
  sound(objw, DV_B2_SE_ARMOR_ROLL);
}

void dvBoss02Rolling2(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  w->b2_bunri = 1;
  if (w->num_bound < 10) roll_bounce(objw, w->now_height >= 0.001f);
  roll_move(objw);
  roll_place(objw, 80.0f, 90.0f);
  dvBoss02Rolling2Leptio(objw);
  // Spins for a lap and a half, then loses a fortieth of its speed per frame with rot[0] left
  // where it stopped. Below half a unit per frame the boss gets up again.
  if (w->walk_total <= w->rt_leng + w->rt_leng / 2) {
    dvBoss02SetRollingRot(objw, kArmorRollSpin);
  } else {
    w->walk_spd -= w->walk_spd / 40;
    objw->rot[1] = wrap(kPi2 - kPi2 * lap_heading(objw));
  }
  if (std::abs(w->walk_spd) < 2048) {
    set_row(objw, dv2STANDUP_INIT);
    objw->freg7 = 40.0f;
    w->b2_bunri = 0;
    w->cam_set = 11;
  }
  // This test follows the stopping test, so a catch wins over standing up in the same call.
  // dvBoss02ButtobiInit then sets its own drawing mode and camera.
  if (dvHitCheckRolling2(objw, 110.0f, 0.0f, 60.0f))
    set_row(objw, w->hit_damage < kLastArmorHit ? dv2BUTTOBI_INIT : dv2EXPLOSION_INIT);
  dvHitCheck3Pirwen(objw, 0x50000, 80.0f);
  // One item per roll: heart_flg is cleared in dvBoss02InitHit2. The hero must be within 48 units
  // along the route and between 145 and 35 above the object's centre.
  if (w->heart_flg == 0 && dvHitCheck4Pirwen(objw, 0x30000, 50.0f, -120.0f)) {
    dvSetItem();
    w->heart_flg = 1;
  }
  dvBoss02Inhole(objw, 3.0f);
  if (w->zaz_crush) dvHitCheckCrushZaz(objw, 327680.0f);
}

// Jumps to a random place on the lap. The caller leaves in freg7 how far the object is drawn above
// its nominal height, 0 after the armour arrives and 40 after a roll.
void dvBoss02StandUpInit(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  set_row(objw, dv2STANDUP);
  if (w->rt_leng > 0) MichiMove(&objw->rtw, dvGetRand() % w->rt_leng);
  FVECTOR p;
  route_point(objw, p);
  for (int i = 0; i < 3; ++i) w->tar_pos[i] = p[i] - objw->posi[i];
  w->now_height = objw->posi[1] - p[1] + objw->freg7;
  // The higher the boss starts, the weaker its jump: a height of -150 gives 5.5 and 0 gives 7.
  objw->spd[1] = w->now_height / 100.0f + 7.0f;
  w->fall_g = 0.07f;
  objw->reg0 = dvCalcInterPoint2RouteByY(objw->spd[1], w->fall_g, w->now_height, 0.0f);
  // standup_move divides by this count, and it is not counted down, so each step stays the same
  // share of the whole distance.
  if (objw->reg0 <= 0) objw->reg0 = 1;
  w->b2_bunri = 2;
  armor_motion(objw, 28, true);
}

void standup_move(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  const float n = static_cast<float>(objw->reg0);
  objw->posi[0] += w->tar_pos[0] / n;
  objw->posi[2] += w->tar_pos[2] / n;
  fall_step(objw);
  objw->posi[1] = route_y(objw) + w->now_height - objw->freg7;
}

void dvBoss02StandUp(OBJWORK* objw) {
  const float before = objw->spd[1];
  standup_move(objw);
  for (int i = 0; i < 3; ++i) objw->rot[i] = dvReviseRot(objw->rot[i], 0.0f, kTurn70);
  // The speed changing from rising to falling marks the top of the jump, where the rotation is
  // squared up and the landing half begins.
  if (before >= 0.0f && objw->spd[1] < 0.0f) {
    for (int i = 0; i < 3; ++i) objw->rot[i] = 0.0f;
    armor_motion(objw, 28);
    set_row(objw, dv2STANDUP2);
  }
  dvHitCheckReflect(objw, 80.0f, 65.0f, 0.0f);
}

void armour_hit(OBJWORK* objw) {
  if (!dvHitCheck(objw, 80.0f, 65.0f, 0.0f)) return;
  work(objw)->b2_bunri = 0;
  set_row(objw, dv2HIT2_INIT);
}

void dvBoss02StandUp2(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  standup_move(objw);
  // Lets the offset run out by 1 a frame, so that posi[1] agrees with the route plus now_height at
  // landing.
  objw->freg7 = objw->freg7 > 1.0f ? objw->freg7 - 1.0f : 0.0f;
  if (w->now_height > 0.0f) {
    on_route(objw, true);
    w->fall_g = 0.07f;
    armor_motion(objw, 30);
    w->cam_set = 0;
    set_row(objw, dv2STANDUP3);
  }
  armour_hit(objw);
  dvHitCheck2Pirwen(objw, 80.0f);
}

void dvBoss02StandUp3(OBJWORK* objw) {
  if (armor_motion_end(objw)) set_row(objw, dv2MAIN2_SELECT);
  armour_hit(objw);
  armour_hit(objw);
  dvHitCheck2Pirwen(objw, 80.0f);
}

// The armour comes off: the body is thrown outward at 2 units a frame, and ten anchor and ten
// chain pieces are released. tpos starts at the object's position and carries the flight from here
// on.
void dvBoss02ButtobiInit(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  set_row(objw, dv2BUTTOBI);
  w->fall_g = 0.07f;
  float r[4];
  radial(objw->posi, r);
  objw->spd[0] = 2.0f * r[0];
  objw->spd[1] = 5.0f;
  objw->spd[2] = 2.0f * r[2];
  w->height = 0.0f;
  w->hit_damage += 1;
  body_motion(objw, 30);
  w->b2_bunri = 3;
  for (int i = 0; i < 10; ++i) dvB2_ArmorButtobiSet(objw, w->sfx_anchor, w->tex_smoke);
  for (int i = 0; i < 10; ++i) dvB2_ArmorButtobiSet(objw, w->sfx_chain, w->tex_smoke);
  cvSetBosshitA(objw->posi);
  w->cam_set = 14;
  const FVECTOR centre = {0.0f, objw->posi[1], 0.0f, 1.0f};
  objw->rot[1] = dvRotY2TargetSetMuki(objw, const_cast<float*>(centre));
  objw->rot[0] = -kHalfPi;
  objw->rot[2] = 0.0f;
  for (int i = 0; i < 4; ++i) w->tpos[i] = objw->posi[i];
}

// Advances the flight in tpos and not directly in posi. b2_pos is filled after dvRotSetLeptio so
// that it takes up whatever position that call leaves.
void buttobi_flight(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  fall_step_late(objw);
  const float ry = route_y(objw);
  w->tpos[0] += objw->spd[0];
  w->tpos[1] = ry - 90.0f + w->now_height;
  w->tpos[2] += objw->spd[2];
  dvRotSetLeptio(objw);
  w->b2_pos[0] = objw->posi[0];
  w->b2_pos[1] = ry + w->now_height - 40.0f;
  w->b2_pos[2] = objw->posi[2];
  w->b2_pos[3] = 1.0f;
}

void dvBoss02Buttobi(OBJWORK* objw) {
  buttobi_flight(objw);
  if (body_motion_end(objw)) {
    body_motion(objw, 1);
    set_row(objw, dv2BUTTOBI2);
  }
}

void dvBoss02Buttobi2(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  buttobi_flight(objw);
  // The body falls past the route and counts as gone at 400 below it. fall_g is set back to 0.07
  // for the jump that brings it back.
  if (w->now_height > 400.0f) {
    w->height = 0.0f;
    objw->spd[0] = objw->spd[1] = objw->spd[2] = 0.0f;
    w->fall_g = 0.07f;
    objw->freg7 = 90.0f;
    set_row(objw, dv2RETURN_INIT);
  }
}

void dvBoss02ReturnInit(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  objw->spd[1] = 10.0f;
  w->walk_spd = 0;
  // A positive height places the boss 500 below the route, at the axis. At fall_g 0.07 a launch
  // speed of 10 carries about 714 units, enough to come up above it again.
  w->now_height = 500.0f;
  objw->posi[0] = objw->posi[2] = 0.0f;
  objw->posi[1] = route_y(objw) + 500.0f;
  for (int i = 0; i < 3; ++i) objw->rot[i] = 0.0f;
  w->b2_bunri = 3;
  set_row(objw, dv2RETURN);
  set_sub(objw, dv2SUB_RETURN_JUMP);
  w->cam_set = 12;
}

void dvBoss02Return(OBJWORK* objw) {
  dvBoss02Sub(objw);
  dvHitCheckReflect(objw, 80.0f, 65.0f, 0.0f);
}

void wave_tests(OBJWORK* objw) {
  armour_hit(objw);
  dvHitCheck2Pirwen(objw, 80.0f);
}

void dvBoss02WaveAttackInit(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  objw->spd[1] = 8.0f;
  w->walk_spd = 0;
  set_row(objw, dv2WAVE_ATTACK);
  dvHitCheck2Pirwen(objw, 80.0f);
  w->cam_set = 9;
}

void dvBoss02WaveAttack(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  const float before = objw->spd[1];
  dvBoss02SubJumpSub(objw);
  // At the top of the jump gravity becomes eight times as strong, 0.56, for a sudden drop.
  // dvBoss02WaveAttackEnd restores 0.07, and a hit in between sets its own value.
  if (before >= 0.0f && objw->spd[1] < 0.0f) {
    w->fall_g = 0.56f;
    w->cam_set = 0;
  }
  if (w->now_height > 0.0f) {
    on_route(objw, true);
    objw->reg0 = 120;
    // The landing sends two waves along the route in opposite directions, with speeds equal in
    // size and opposite in sign.
    dvB2_EffWaveAttackSet(objw, nullptr, 20480, w->tex_smoke);
    dvB2_EffWaveAttackSet(objw, nullptr, -20480, w->tex_smoke);
    sound(objw, DV_B2_SE_WAVE);
    set_row(objw, dv2WAVE_ATTACK_END);
  }
  wave_tests(objw);
}

void dvBoss02WaveAttackEnd(OBJWORK* objw) {
  if (objw->reg0-- == 0) {
    work(objw)->fall_g = 0.07f;
    set_row(objw, dv2MAIN2_SELECT);
  }
  wave_tests(objw);
}

void dvBoss02ExplosionInit(OBJWORK* objw) {
  set_row(objw, dv2EXPLOSION);
  work(objw)->hit_damage += 1;
  objw->reg0 = 0;
}

void dvBoss02Explosion(OBJWORK* objw) {
  (void)dvGetRand();
  // reg0 starts at 0, so the first explosion comes at once and another follows after each 100
  // calls. This row sets no successor.
  if (objw->reg0 % kExplosionEvery == 0) cvSetExplosion(-1, objw->posi);
  objw->reg0 += 1;
}

}  // namespace

// Indexed by bun0, so the order must match the dv2 row numbers. The states that step with bun0 +=
// 1 also need their successor directly after them.
void (*const dvboss02::ObjBoss02Tbl[DV_B2_ROWS])(OBJWORK*) = {
    dvBoss02Null,
    dvBoss02Init,
    dvBoss02RocketWait,
    dvBoss02Rocket,
    dvBoss02RocketStop,
    dvBoss02CreateDummy,
    dvBoss02SetDummy,
    dvBoss02SetDummy2,
    dvBoss02SetDummyEnd,
    dvBoss02SetDummyEnd2,
    dvBoss02MainInit,
    dvBoss02Main,
    dvBoss02InitHit,
    dvBoss02BurstHit,
    dvBoss02RollingInit,
    dvBoss02Rolling,
    dvBoss02Rolling3,
    dvBoss02InitStarting,
    dvBoss02WaitStarting,
    dvBoss02MoveStarting,
    dvBoss02ClownInit,
    dvBoss02Clown,
    dvBoss02ClownWait,
    dvBoss02ShuffleInit,
    dvBoss02Shuffle,
    dvBoss02FirstEndInit,
    dvBoss02FirstEnd,
    dvBoss02Init2,
    dvBoss02ComeonArmorWait,
    dvBoss02ComeonArmorInit,
    dvBoss02ComeonArmor,
    dvBoss02ComeonArmorEnd,
    dvBoss02ComeonArmorEnd2,
    dvBoss02ComeonArmorEnd3,
    dvBoss02Main2Select,
    dvBoss02Main2Init,
    dvBoss02Main2,
    dvBoss02InitHit2,
    dvBoss02BurstHit2,
    dvBoss02RollingInit2,
    dvBoss02Rolling2,
    dvBoss02StandUpInit,
    dvBoss02StandUp,
    dvBoss02StandUp2,
    dvBoss02StandUp3,
    dvBoss02ButtobiInit,
    dvBoss02Buttobi,
    dvBoss02Buttobi2,
    dvBoss02ReturnInit,
    dvBoss02Return,
    dvBoss02WaveAttackInit,
    dvBoss02WaveAttack,
    dvBoss02WaveAttackEnd,
    dvBoss02ExplosionInit,
    dvBoss02Explosion,
};

// The clone's rows 1 to 5 and 15 are the boss's.
namespace dvboss02 {
// Entries 0 to 4 serve clone rows 1 to 5 and the last one serves row 15. The handlers are local to
// this unit, so this array is what lets the clone's table use them.
void (*const shared_rows[6])(OBJWORK*) = {dvBoss02SetDummy,     dvBoss02SetDummy2, dvBoss02SetDummyEnd,
                                          dvBoss02SetDummyEnd2, dvBoss02MainInit,  dvBoss02Shuffle};
}  // namespace dvboss02
