/*
 * Runs a boss fight as two nested state machines. Each frame dvBoss03 dispatches on bun0, the
 * phase; fighting and recoil phases call dvBoss03Sub, which dispatches on bun1, the step within a
 * phase. An Init row prepares speeds, timers and motions, then selects the running row. Hits
 * switch to a recoil phase, whose rest chooses the next attack from hit_damage until the tenth hit
 * starts the explosion. Position along the route lives in rtw, and x and z are mostly copied from
 * it. dvSetBoss03 must create the object before any of this runs.
 */
#include "bosses/dvboss03.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "bosses/dvb2eff.h"
#include "bosses/dvgbl.h"
#include "bosses/dvgeom.h"
#include "effects/fire/cvfire.h"
#include "frontend/lmmain.h"
#include "render/sfxmot.h"
#include "stage/ugsub.h"
#include "stage/zballoon.h"
#include "system/gamework.h"
#include "world/route.h"

namespace {

constexpr float kPi = 3.141592f;
constexpr float kPi2 = 6.283184f;

constexpr float kTurnSlow = 0.003926990f;  // pi / 800
constexpr float kTurn = 0.007853980f;      // pi / 400
constexpr float kTurnCoreFast = 0.03141592f;
constexpr float kTurnCoreWait = 0.047123879f;
constexpr float kDamp = 0.044879887f;     // pi / 70
constexpr float kDampRise = 0.08975977f;  // pi / 35
constexpr float kHoverLimit = 0.785398f;  // the hover's heading stays within this
constexpr float kRollSpin = 0.031415920f;
// Route speeds carry 12 fractional bits, like rt_max, which is the route length shifted left by
// 12. So 65536 is 16 length units a frame and 12288 is 3.
constexpr int kRecoilSpeed = 65536;
constexpr int kJumpSpeedRt = 12288;
// Vertical speed is subtracted from y in dvCalcPosiY, so a negative start speed drives the boss
// down at once and gravity adds to it.
constexpr float kHitDrop = -20.0f, kHitGravity = 3.2f;
constexpr int kLastHit = 10;
constexpr int kHomingLife = 600;
constexpr int kExplosionEvery = 100;
// One past the blast at count 600, so the blasts at 0, 100 and so on up to 600, seven in all, go
// off before the phase can end.
constexpr int kVedivReturn = 601;

dvBoss03Data* work(OBJWORK* objw) { return static_cast<dvBoss03Data*>(objw->Work.get()); }

OBJWORK* hero() { return GameGbl.pirwen; }

// Counts c down; true in the frame in which it was 0 before (n + 1 frames
// for a count of n).
bool count_down(s32* c) { return (*c)-- == 0; }

// The route point at the boss's route distance.
void route_pos(OBJWORK* objw, float* p) {
  p[3] = 1.0f;
  MichiPosi(&objw->rtw, p);
}

// Leaves y alone, because height is integrated separately while x and z must stay on the route.
void route_xz(OBJWORK* objw) {
  FVECTOR p;
  route_pos(objw, p);
  objw->posi[0] = p[0];
  objw->posi[2] = p[2];
}

// y grows downward, so a larger y is lower: this is true once the boss has sunk past its rest
// height above the route point.
bool landed(OBJWORK* objw, const float* rp) { return objw->posi[1] > rp[1] - DV_B3_REST; }

// The heading toward the hero, or the angle itself when there is no hero.
float hero_heading(OBJWORK* objw, float now) {
  OBJWORK* h = hero();
  if (h == nullptr) return now;
  return dvRotY2TargetSetMuki(objw, h->posi);
}
// Without a hero the target equals the present angle, so there is nothing to turn toward.
float turn_to_hero(OBJWORK* objw, float now, float step) { return dvReviseRot(now, hero_heading(objw, now), step); }

void both_motions(dvBoss03Data* w, int mot) {
  w->mot_num = mot;
  w->v_mot_num = mot;
  SetActIp(w->p_boss, mot);
  SetActIp(w->p_vernier, mot);
}
// Each model steps from its own stored number, so the two stay in step only if both_motions or an
// equal assignment came before.
void both_motions_next(dvBoss03Data* w) {
  SetActIp(w->p_boss, ++w->mot_num);
  SetActIp(w->p_vernier, ++w->v_mot_num);
}
void boss_motion(dvBoss03Data* w, int mot) {
  w->mot_num = mot;
  SetActIp(w->p_boss, mot);
}
void boss_motion_next(dvBoss03Data* w) { SetActIp(w->p_boss, ++w->mot_num); }
bool boss_motion_end(dvBoss03Data* w) { return dvCheckActEnd(w->p_boss) != 0; }

void sound(OBJWORK* objw, u64 word) { dvSoundSEKeyON(word, objw->posi, 0, nullptr); }

void core_follows_rot(OBJWORK* objw, dvBoss03Data* w) {
  w->core_rot[0] = objw->rot[0];
  w->core_rot[2] = objw->rot[2];
}

// The thrown-enemy test of a fighting state: on a hit, bun0 = hit_row with
// the recoil's route speed (random in the rolling charge).
bool hit_test(OBJWORK* objw, int hit_row, bool random_side = false) {
  const int r = dvHitCheckBossBalloon(objw);
  if (r == 0) return false;
  dvBoss03Data* w = work(objw);
  if (random_side)
    w->rt_spd = (dvGetRand() & 1) ? kRecoilSpeed : -kRecoilSpeed;
  else
    w->rt_spd = r == 1 ? -kRecoilSpeed : kRecoilSpeed;
  objw->bun0 = static_cast<s16>(hit_row);
  return true;
}

// A jump of `frames` from posi to target, the height integrated by adding
// the speed to y and gravity to the speed.
void long_jump_to(OBJWORK* objw, dvBoss03Data* w, const float* target, float frames) {
  objw->spd[0] = (target[0] - objw->posi[0]) / frames;
  objw->spd[2] = (target[2] - objw->posi[2]) / frames;
  objw->spd[1] = (target[1] - objw->posi[1]) / frames - w->fall_g * 0.5f * frames;
}
void long_jump_step(OBJWORK* objw, dvBoss03Data* w) {
  objw->posi[1] += objw->spd[1];
  objw->spd[1] += w->fall_g;
  objw->posi[0] += objw->spd[0];
  objw->posi[2] += objw->spd[2];
}

// Shared start of every recoil: a fast slam to the ground, after which recoil() bounces the boss
// with hit00_v0. rt_spd is not touched, since hit_test has already put the recoil's direction in
// it.
void hit_setup(OBJWORK* objw, dvBoss03Data* w) {
  objw->spd[1] = kHitDrop;
  w->fall_g = kHitGravity;
  objw->rot[1] = 0.0f;
  w->core_rot[1] = 0.0f;
  w->hit00_v0 = 10.0f;
  both_motions(w, 8);
  cvSetBosshitA(objw->posi);
}

// spd_v0 and fall_g_def are kept so that later jumps can reload them after a landing. At 28 up
// with gravity 0.4 the rise lasts about 70 frames and climbs about 994 units. bln_spd is set here
// and stays in force through the later phases.
void jump_setup(OBJWORK* objw, dvBoss03Data* w, int chase) {
  objw->spd[1] = 0.0f;
  w->fall_g_def = 0.4f;
  w->fall_g = w->fall_g_def;
  w->spd_v0 = 28.0f;
  objw->spd[1] = w->spd_v0;
  w->bln_spd = 20.0f;
  w->rt_spd = 4096;
  w->deb_wait = 60;
  w->deb_chase = chase;
  both_motions(w, 2);
}

void return_jump_common(dvBoss03Data* w, OBJWORK* objw) {
  objw->spd[1] = 0.0f;
  w->fall_g_def = 0.4f;
  w->fall_g = 0.4f;
  w->deb_chase = 1;
  both_motions(w, 2);
}

// ---- The main states.

void dvBoss03Null(OBJWORK*) {}

// Runs once, in the first update. It places the boss at rest height over the route point and
// starts the sound held in se[0], which runs until the explosion stops it.
void dvBoss03Init(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  objw->Draw = dvDrawBoss03;
  objw->DrEff = dvDrawEff03;
  route_pos(objw, objw->posi);
  objw->posi[1] -= DV_B3_REST;
  w->cam_set = 0;
  dvSoundSEKeyON(DV_B3_SE_START, objw->posi, 0, &w->se[0]);
  objw->bun0 = dvB3_MAIN_INIT;
}

void dvBoss03MainInit(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  jump_setup(objw, w, 0);
  w->f_tire = 0;
  objw->bun0 = dvB3_MAIN;
  objw->bun1 = dvB3S_JUMP0;
}

// The sub-state moves the boss first, so the headings and the hit test use this frame's position.
// The hull gets half the core's turning step. The damping unwinds the tilt and roll left over from
// a recoil.
void dvBoss03Main(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  dvBoss03Sub(objw);
  objw->rot[1] = turn_to_hero(objw, objw->rot[1], kTurnSlow);
  w->core_rot[1] = turn_to_hero(objw, w->core_rot[1], kTurn);
  dvReviseRotXZ(objw, kDamp);
  core_follows_rot(objw, w);
  hit_test(objw, dvB3_HIT0_INIT);
  dvBalloonChange(w->bln_spd);
}

// With speed 25 and gravity 0.4 the climb gains at most about 794 units, so the boss must start
// above y 143 or so to reach the -650 that ends the climb.
void dvBoss03HomingAttackSetInit(OBJWORK* objw) {
  objw->spd[1] = 25.0f;
  work(objw)->fall_g = 0.4f;
  objw->bun0 = dvB3_HOMING_SET;
}

void dvBoss03HomingAttackSet(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  objw->posi[1] -= objw->spd[1];
  objw->spd[1] -= w->fall_g;
  dvReviseRotXZ(objw, kDampRise);
  core_follows_rot(objw, w);
  if (objw->posi[1] < -650.0f) objw->bun0 = dvB3_HOMING_INIT;
}

// Snaps to y -650 and sets up a hover around -640 (freg0). The negative speed starts it downward.
void dvBoss03HomingAttackInit(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  objw->posi[1] = -650.0f;
  objw->freg0 = -640.0f;
  objw->spd[1] = -5.0f;
  w->fall_g = 0.1f;
  w->rt_spd = 8192;
  for (int i = 0; i < 3; ++i) objw->rot[i] = w->core_rot[i] = 0.0f;
  w->f_tire = 0;
  boss_motion(w, 15);
  objw->bun0 = dvB3_HOMING;
  objw->bun1 = dvB3S_HOMING0;
}

void dvBoss03HomingAttack(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  dvBoss03RtMove(objw);
  objw->posi[1] -= objw->spd[1];
  // Gravity always points back to the centre height, with no damping, so the boss keeps bobbing.
  // Entering at speed 5 with 0.1 a frame gives a swing of roughly 130 units on either side of
  // -640.
  if (objw->posi[1] < objw->freg0)
    objw->spd[1] -= w->fall_g;
  else
    objw->spd[1] += w->fall_g;
  route_xz(objw);
  const float r = turn_to_hero(objw, objw->rot[1], kTurn);
  // A turn that would leave the quarter-turn window is dropped and the old heading kept. The core
  // below has no such limit and goes on following the hero.
  if (-kHoverLimit < r && r < kHoverLimit) objw->rot[1] = r;
  w->core_rot[1] = turn_to_hero(objw, w->core_rot[1], kTurnCoreFast);
  core_follows_rot(objw, w);
  dvBoss03Sub(objw);
  hit_test(objw, dvB3_HIT1_INIT);
  dvBalloonChange(w->bln_spd);
}

// Flies to the start point of the rolling charge, off the route, in 120 frames of long_jump_to.
void dvBoss03RollingAttackSetInit(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  w->fall_g = 0.4f;
  objw->reg0 = 120;
  const float target[3] = {0.0f, -400.0f, 700.0f};
  long_jump_to(objw, w, target, 120.0f);
  objw->bun0 = dvB3_ROLL_SET;
}

void dvBoss03RollingAttackSet(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  dvReviseRotXZ(objw, kDamp);
  long_jump_step(objw, w);
  if (count_down(&objw->reg0)) objw->bun0 = dvB3_ROLL_INIT;
}

// Writes the exact start point, which removes the small overshoot of the flight. The charge leaves
// the route, so the route distance is parked at the midpoint for the recoil or return that
// follows.
void dvBoss03RollingAttackInit(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  SetMichinori(&objw->rtw, w->rt_max / 2);
  objw->posi[0] = 0.0f;
  objw->posi[1] = -400.0f;
  objw->posi[2] = 700.0f;
  for (int i = 0; i < 3; ++i) objw->rot[i] = w->core_rot[i] = 0.0f;
  boss_motion(w, 2);
  SetAct(w->p_tire, 2);
  objw->reg0 = 50;
  sound(objw, DV_B3_SE_TYRES);
  w->f_tire = 1;
  objw->bun0 = dvB3_ROLL_WAIT;
}

void dvBoss03RollingAttackWait(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  // Sounds in the 51st frame, provided the tyre motion is still running by then; the counter then
  // goes negative and stays silent.
  if (count_down(&objw->reg0)) sound(objw, DV_B3_SE_SPIN);
  if (dvCheckActEnd(w->p_tire) == 0) return;
  // Aims a straight line from the start point through x 0, z 0 at rest height, scaled to 3 units a
  // frame. The x part needs no speed because x was set to 0. The zero check on the length avoids a
  // division by zero.
  const float to[3] = {0.0f - objw->posi[0], -DV_B3_REST - objw->posi[1], 0.0f - objw->posi[2]};
  const float l = std::sqrt(to[0] * to[0] + to[1] * to[1] + to[2] * to[2]);
  const float k = l > 0.0f ? 1.0f / l : 0.0f;
  objw->spd[1] = 3.0f * to[1] * k;
  objw->spd[2] = 3.0f * to[2] * k;
  w->fall_g = 0.4f;
  SetActIp(w->p_tire, 1);
  // Value 3 makes the drawing swap the single tyre assembly for six separately spinning tyres.
  w->f_tire = 3;
  objw->reg0 = w->cam_delay;
  dvSoundSEKeyON(DV_B3_SE_ROLL, objw->posi, 0, &w->se[1]);
  objw->bun0 = dvB3_ROLL;
}

void dvBoss03RollingAttack(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  w->core_rot[1] = turn_to_hero(objw, w->core_rot[1], kTurn);
  // The camera switch comes in the 61st frame of the charge with cam_delay at 60.
  if (count_down(&objw->reg0)) w->cam_set = 1;
  // Speeds are added here and no gravity applies, so the path is straight. The 1200 units of z
  // from 700 to -500 take at least 400 frames.
  objw->posi[1] += objw->spd[1];
  objw->posi[2] += objw->spd[2];
  w->tire_rot[0] += kRollSpin;
  if (w->tire_rot[0] < -kPi) w->tire_rot[0] += kPi2;
  if (w->tire_rot[0] > kPi) w->tire_rot[0] -= kPi2;
  if (objw->posi[2] < -500.0f) objw->bun0 = dvB3_RETURN1_INIT;
  // Comes after the end-of-charge test, so a hit in the last frame still counts and replaces the
  // return.
  hit_test(objw, dvB3_HIT2_INIT, true);
  dvBalloonChange(w->bln_spd);
}

// First leg of the way back, toward x 0, y -400, z 700. The 1.6666667 is 200 / 120, the drop from
// -600 to -400 spread over 120 frames. The rolling sound must be stopped on both ways out of the
// charge, here and in the hit row.
void dvBoss03Rolling2JumpHomingInit(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  return_jump_common(w, objw);
  objw->reg0 = 120;
  objw->posi[1] = -600.0f;
  objw->spd[0] = -objw->posi[0] / 120.0f;
  objw->spd[2] = (700.0f - objw->posi[2]) / 120.0f;
  objw->spd[1] = 1.6666667f - w->fall_g * 0.5f * 120.0f;
  w->f_tire = 0;
  w->cam_set = 0;
  dvSoundSEKeyOFF(&w->se[1]);
  objw->bun0 = dvB3_RETURN1;
}

// Rows 14 and 16: on to the next row at the end.
void dvBoss03Rolling2JumpHoming(OBJWORK* objw) {
  long_jump_step(objw, work(objw));
  if (!count_down(&objw->reg0)) return;
  sound(objw, DV_B3_SE_LAND);
  objw->bun0 = static_cast<s16>(objw->bun0 + 1);
}

// Second leg, from the charge's start point to the middle of the route. reg1 is loaded now but
// only counted in the wait row, because reg0 is busy timing the flight.
void dvBoss03Rolling2JumpHoming2Init(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  return_jump_common(w, objw);
  objw->reg1 = 60;
  objw->reg0 = 120;
  SetMichinori(&objw->rtw, w->rt_max / 2);
  FVECTOR t;
  route_pos(objw, t);
  t[1] -= DV_B3_REST;
  long_jump_to(objw, w, t, 120.0f);
  w->f_tire = 0;
  objw->bun0 = dvB3_RETURN2;
}

void dvBoss03Rolling2JumpHomingWait(OBJWORK* objw) {
  if (count_down(&objw->reg1)) objw->bun0 = dvB3_JUMP_HOMING_INIT;
}

// homing_atk_spd_rt has to be set before dvEscapePirwen, which reads it to replace the route speed
// that jump_setup left.
void dvBoss03JumpHomingAttackInit(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  jump_setup(objw, w, 1);
  w->homing_atk_spd_rt = kJumpSpeedRt;
  dvEscapePirwen(objw);
  objw->reg0 = 0;
  w->f_tire = 0;
  objw->bun0 = dvB3_JUMP_HOMING;
  objw->bun1 = dvB3S_JUMP_HOMING0;
}

void dvBoss03JumpHomingAttack(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  dvBoss03Sub(objw);
  dvReviseRotXZ(objw, kDamp);
  core_follows_rot(objw, w);
  hit_test(objw, dvB3_HIT3_INIT);
  dvBalloonChange(w->bln_spd);
}

void dvBoss03Hit0Init(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  w->hit_damage += 1;
  hit_setup(objw, w);
  objw->bun0 = dvB3_HIT0;
  objw->bun1 = dvB3S_HIT00;
}

void dvBoss03Hit(OBJWORK* objw) { dvBoss03Sub(objw); }

void dvBoss03Hit1Init(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  w->hit_damage += 1;
  hit_setup(objw, w);
  objw->bun0 = dvB3_HIT1;
  objw->bun1 = dvB3S_HIT10;
}

// Rows 24 and 26: below ten hits the recoil, else the explosion.
void hit_or_end(OBJWORK* objw, dvBoss03Data* w, int row, int sub) {
  if (w->hit_damage < kLastHit) {
    hit_setup(objw, w);
    objw->bun0 = static_cast<s16>(row);
    objw->bun1 = static_cast<s16>(sub);
  } else {
    objw->bun0 = dvB3_EXPLOSION_INIT;
  }
}

// Ends the charge by stopping the rolling sound, throwing six single tyres out to both sides and
// hiding the drawn ones, all before deciding between recoil and explosion.
void dvBoss03Hit2Init(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  dvSoundSEKeyOFF(&w->se[1]);
  w->hit_damage += 1;
  for (const float dx : {250.0f, 350.0f, 450.0f, -250.0f, -350.0f, -450.0f}) {
    FVECTOR p = {objw->posi[0] + dx, objw->posi[1] - 50.0f, objw->posi[2] + 20.0f, 1.0f};
    dvB2_ArmorButtobiSet2(p, w->p_tire_only, 0);
  }
  w->f_tire = 0;
  hit_or_end(objw, w, dvB3_HIT2, dvB3S_HIT20);
}

void dvBoss03Hit3Init(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  w->hit_damage += 1;
  hit_or_end(objw, w, dvB3_HIT3, dvB3S_HIT30);
}

void dvBoss03ExplosionInit(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  w->hit_damage += 1;
  objw->reg0 = 0;
  w->fall_g = kHitGravity;
  objw->spd[1] = kHitDrop;
  dvDeleteHoming();
  dvSoundSEKeyOFF(&w->se[0]);
  objw->bun0 = dvB3_EXPLOSION;
}

// The counter starts only once the boss has fallen to rest height, so the first blast is at the
// landing. If f_momet is not 1 the phase never ends by itself and the blasts repeat every 100
// frames.
void dvBoss03Explosion(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  FVECTOR rp;
  route_pos(objw, rp);
  if (objw->posi[1] < rp[1] - DV_B3_REST) {
    dvCalcPosiY(objw);
  } else {
    dvGetRand();  // drawn, not used
    if (objw->reg0 % kExplosionEvery == 0) cvSetExplosion(-1, objw->posi);
    objw->reg0 += 1;
  }
  if (w->f_momet == 1 && objw->reg0 >= kVedivReturn) objw->bun0 = dvB3_EXPLOSION_END;
}

void dvBoss03ExplosionEnd(OBJWORK*) { lmReturnVediv(); }

// ---- The sub-states.

void dvBoss03SubNull(OBJWORK*) {}

// The jump's moves of sub-states 3 and 4.
void jump_move(OBJWORK* objw, dvBoss03Data* w) {
  dvBoss03RtMove(objw);
  dvCalcPosiY(objw);
  route_xz(objw);
  if (w->deb_chase) dvChasePirwen(objw);
}

// Plain numbers written to bun1 here and below are indices into ObjBoss03SubTbl, so inserting or
// moving a table row means changing them too.
void dvBoss03SubJump00(OBJWORK* objw) {
  both_motions(work(objw), 3);
  sound(objw, DV_B3_SE_JUMP);
  objw->bun1 = 2;
}

void dvBoss03SubJump01(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  if (!boss_motion_end(w)) return;
  both_motions_next(w);
  objw->bun1 = 3;
}

void dvBoss03SubJump02(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  if (boss_motion_end(w)) {
    both_motions_next(w);
    objw->bun1 = 4;
  }
  jump_move(objw, w);
}

void dvBoss03SubJump03(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  jump_move(objw, w);
  // The test does not look at direction: sub-state 3 must carry the boss above y -300 before its
  // motion ends, or the jump stops on the way up.
  if (objw->posi[1] > -300.0f) {
    both_motions_next(w);
    objw->reg0 = 30;
    objw->spd[1] = 0.0f;
    sound(objw, DV_B3_SE_HANG);
    objw->bun1 = 5;
  }
}

// Hangs still for 31 frames; the speed was cleared on entry, so the drop that follows starts from
// rest.
void dvBoss03SubJump04(OBJWORK* objw) {
  if (count_down(&objw->reg0)) objw->bun1 = 6;
}

// The route distance is not advanced, so the boss falls straight down. reg0 is loaded at the
// landing but counted only from sub-state 8, after the landing motion ends.
void dvBoss03SubJump05(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  FVECTOR rp;
  route_pos(objw, rp);
  dvCalcPosiY(objw);
  if (w->deb_chase) dvChasePirwen(objw);
  objw->posi[0] = rp[0];
  objw->posi[2] = rp[2];
  if (landed(objw, rp)) {
    objw->reg0 = w->deb_wait;
    both_motions_next(w);
    sound(objw, DV_B3_SE_LAND);
    objw->bun1 = 7;
  }
}

void dvBoss03SubJump06(OBJWORK* objw) {
  if (boss_motion_end(work(objw))) objw->bun1 = 8;
}

void dvBoss03SubJump07(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  if (!count_down(&objw->reg0)) return;
  w->fall_g = w->fall_g_def;
  objw->spd[1] = w->spd_v0;
  // Without chasing, each later jump picks one of two directions at even odds; only the first uses
  // the speed from jump_setup.
  if (w->deb_chase == 0) w->rt_spd = dvGetRand() % 100 < 50 ? kJumpSpeedRt : -kJumpSpeedRt;
  objw->bun1 = dvB3S_JUMP0;
}

void dvBoss03SubHoming00(OBJWORK* objw) {
  objw->reg0 = work(objw)->deb_hmg0_wait;
  objw->bun1 = 10;
}

// Without a hero the count never runs, so no volley is fired. At exactly y -300 it also holds.
void dvBoss03SubHoming01(OBJWORK* objw) {
  const OBJWORK* h = hero();
  if (h == nullptr || !(h->posi[1] > -300.0f)) return;  // paused while the hero is high
  if (count_down(&objw->reg0)) objw->bun1 = 11;
}

void dvBoss03SubHoming02(OBJWORK* objw) {
  boss_motion(work(objw), 10);
  sound(objw, DV_B3_SE_AIM);
  objw->bun1 = 12;
}

void dvBoss03SubHoming03(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  if (!boss_motion_end(w)) return;
  boss_motion_next(w);
  objw->bun1 = 13;
}

// reg7 is loaded here but counted only after the volley, so it measures 61 frames from sub-state
// 15 onward. The body steps through motions 10 to 15 over this cycle.
void dvBoss03SubHoming04(OBJWORK* objw) {
  objw->reg7 = 60;
  boss_motion_next(work(objw));
  objw->bun1 = 14;
}

void dvBoss03SubHoming05(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  if (!boss_motion_end(w)) return;
  boss_motion_next(w);
  dvShootHoming(objw);
  objw->bun1 = 15;
}

void dvBoss03SubHoming06(OBJWORK* objw) {
  if (!count_down(&objw->reg7)) return;
  boss_motion_next(work(objw));
  sound(objw, DV_B3_SE_FIRED);
  objw->bun1 = 16;
}

void dvBoss03SubHoming07(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  if (!boss_motion_end(w)) return;
  boss_motion(w, 15);
  w->v_mot_num = 10;
  SetActIp(w->p_vernier, 10);
  objw->bun1 = dvB3S_HOMING0;
}

void dvBoss03SubJumpHoming00(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  w->fall_g = w->fall_g_def;
  objw->spd[1] = w->spd_v0;
  dvEscapePirwen(objw);
  sound(objw, DV_B3_SE_JUMP);
  objw->bun1 = 18;
}

void dvBoss03SubJumpHoming01(OBJWORK* objw) {
  dvBoss03SubJumpHomingMove(objw);
  const float before = objw->spd[1];
  dvCalcPosiY(objw);
  // The sign change of the speed marks the top of the jump; there the aiming motion starts and the
  // rest of the sequence plays during the fall.
  if ((before > 0.0f) != (objw->spd[1] > 0.0f)) {
    boss_motion(work(objw), 10);
    objw->bun1 = 19;
  }
}

// Sub-states 19, 21 and 22: on the motion's end the next motion (and a
// volley when `shoot`), then the fall and the move.
void jump_homing_motion(OBJWORK* objw, bool shoot) {
  dvBoss03Data* w = work(objw);
  const bool end = boss_motion_end(w);
  if (end) {
    boss_motion_next(w);
    if (shoot) dvShootHoming(objw);
  }
  dvCalcPosiY(objw);
  dvBoss03SubJumpHomingMove(objw);
  if (end) objw->bun1 = static_cast<s16>(objw->bun1 + 1);
}

void dvBoss03SubJumpHoming02(OBJWORK* objw) { jump_homing_motion(objw, false); }

void dvBoss03SubJumpHoming03(OBJWORK* objw) {
  boss_motion_next(work(objw));
  dvCalcPosiY(objw);
  dvBoss03SubJumpHomingMove(objw);
  objw->bun1 = 21;
}

void dvBoss03SubJumpHoming04(OBJWORK* objw) { jump_homing_motion(objw, true); }
void dvBoss03SubJumpHoming05(OBJWORK* objw) { jump_homing_motion(objw, false); }

void dvBoss03SubJumpHoming06(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  dvBoss03SubJumpHomingMove(objw);
  dvCalcPosiY(objw);
  FVECTOR rp;
  route_pos(objw, rp);
  if (!landed(objw, rp)) return;
  objw->reg0 = w->deb_wait;
  sound(objw, DV_B3_SE_LAND);
  objw->bun1 = 24;
}

void dvBoss03SubJumpHoming07(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  w->core_rot[1] = turn_to_hero(objw, w->core_rot[1], kTurnCoreWait);
  if (count_down(&objw->reg0)) objw->bun1 = dvB3S_JUMP_HOMING0;
}

// The recoil of sub-states 25, 27, 29 and 31.
void recoil(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  const int at_end = dvHitRouteMove(objw);
  FVECTOR rp;
  route_pos(objw, rp);
  dvCalcPosiY(objw);
  if (landed(objw, rp)) {
    if (at_end) {
      objw->reg0 = w->deb_wait;
      both_motions(w, 2);
      objw->bun1 = static_cast<s16>(objw->bun1 + 1);
    } else {
      w->fall_g = 0.4f;
      objw->spd[1] = w->hit00_v0;
    }
  }
  objw->posi[0] = rp[0];
  objw->posi[2] = rp[2];
  // Keeps the roll within half a turn of 0, so dvReviseRotXZ later unwinds it the short way.
  if (objw->rot[2] < -kPi) objw->rot[2] += kPi2;
  if (objw->rot[2] > kPi) objw->rot[2] -= kPi2;
}

// The rest after a recoil, then the next phase (motion 9 on both when the
// phase is given one).
void rest_then(OBJWORK* objw, int row, bool motion9) {
  if (!count_down(&objw->reg0)) return;
  if (motion9) both_motions(work(objw), 9);
  objw->bun0 = static_cast<s16>(row);
}

void dvBoss03SubHit00(OBJWORK* objw) { recoil(objw); }
// The first and second hits repeat the opening phase and the third moves on to the homing one.
void dvBoss03SubHit01(OBJWORK* objw) {
  const bool again = work(objw)->hit_damage < 3;
  rest_then(objw, again ? dvB3_MAIN_INIT : dvB3_HOMING_SET_INIT, again);
}
void dvBoss03SubHit10(OBJWORK* objw) { recoil(objw); }
// Hits four and five repeat the homing phase and the sixth opens the rolling charge. From then on
// a hit in the charge leads to the homing jumps, and a hit there leads back to the charge.
void dvBoss03SubHit11(OBJWORK* objw) {
  const bool again = work(objw)->hit_damage < 6;
  rest_then(objw, again ? dvB3_HOMING_SET_INIT : dvB3_ROLL_SET_INIT, again);
}
void dvBoss03SubHit20(OBJWORK* objw) { recoil(objw); }
void dvBoss03SubHit21(OBJWORK* objw) { rest_then(objw, dvB3_JUMP_HOMING_INIT, true); }
void dvBoss03SubHit30(OBJWORK* objw) { recoil(objw); }
void dvBoss03SubHit31(OBJWORK* objw) { rest_then(objw, dvB3_ROLL_SET_INIT, true); }

}  // namespace

// Indexed by bun0, so the order must match the dvB3_ row constants. Rows 14 and 16 share one
// function, as do the four recoil rows, which differ only in bun1.
void (*const dvboss03::ObjBoss03Tbl[DV_B3_ROWS])(OBJWORK*) = {
    dvBoss03Null,
    dvBoss03Init,
    dvBoss03MainInit,
    dvBoss03Main,
    dvBoss03HomingAttackSetInit,
    dvBoss03HomingAttackSet,
    dvBoss03HomingAttackInit,
    dvBoss03HomingAttack,
    dvBoss03RollingAttackSetInit,
    dvBoss03RollingAttackSet,
    dvBoss03RollingAttackInit,
    dvBoss03RollingAttackWait,
    dvBoss03RollingAttack,
    dvBoss03Rolling2JumpHomingInit,
    dvBoss03Rolling2JumpHoming,
    dvBoss03Rolling2JumpHoming2Init,
    dvBoss03Rolling2JumpHoming,
    dvBoss03Rolling2JumpHomingWait,
    dvBoss03JumpHomingAttackInit,
    dvBoss03JumpHomingAttack,
    dvBoss03Hit0Init,
    dvBoss03Hit,
    dvBoss03Hit1Init,
    dvBoss03Hit,
    dvBoss03Hit2Init,
    dvBoss03Hit,
    dvBoss03Hit3Init,
    dvBoss03Hit,
    dvBoss03ExplosionInit,
    dvBoss03Explosion,
    dvBoss03ExplosionEnd,
};

// Indexed by bun1. Entries 1 to 8 are the jump cycle, 9 to 16 the hovering volley, 17 to 24 the
// homing jumps, and 25 to 32 the pairs of recoil and rest.
void (*const dvboss03::ObjBoss03SubTbl[DV_B3_SUB_ROWS])(OBJWORK*) = {
    dvBoss03SubNull,         dvBoss03SubJump00,       dvBoss03SubJump01,       dvBoss03SubJump02,
    dvBoss03SubJump03,       dvBoss03SubJump04,       dvBoss03SubJump05,       dvBoss03SubJump06,
    dvBoss03SubJump07,       dvBoss03SubHoming00,     dvBoss03SubHoming01,     dvBoss03SubHoming02,
    dvBoss03SubHoming03,     dvBoss03SubHoming04,     dvBoss03SubHoming05,     dvBoss03SubHoming06,
    dvBoss03SubHoming07,     dvBoss03SubJumpHoming00, dvBoss03SubJumpHoming01, dvBoss03SubJumpHoming02,
    dvBoss03SubJumpHoming03, dvBoss03SubJumpHoming04, dvBoss03SubJumpHoming05, dvBoss03SubJumpHoming06,
    dvBoss03SubJumpHoming07, dvBoss03SubHit00,        dvBoss03SubHit01,        dvBoss03SubHit10,
    dvBoss03SubHit11,        dvBoss03SubHit20,        dvBoss03SubHit21,        dvBoss03SubHit30,
    dvBoss03SubHit31,
};

dvBoss03Data* dvBoss03Work(OBJWORK* objw) { return work(objw); }

// Returns null when the area has no route 0 or no object memory is left, so the caller must check.
// The route is tested first because its length fixes rt_max: a length of 1000 gives 4096000, and
// the boss starts at 2048000, the middle.
OBJWORK* dvSetBoss03() {
  ROUTE* route = GetMichiAdrs(0);
  if (route == nullptr) {
    std::printf("dvSetBoss03: the area has no route 0; no boss\n");
    return nullptr;
  }
  OBJWORK* objw = dvGetObjworkMem(static_cast<int>(sizeof(dvBoss03Data)));
  if (objw == nullptr) return nullptr;
  dvBoss03Data* w = work(objw);
  w->p_boss = dvGetSfxModel(DV_B3_MODEL_BODY);
  w->p_core = dvGetSfxModel(DV_B3_MODEL_CORE);
  w->p_vernier = dvGetSfxModel(DV_B3_MODEL_VERNIER);
  w->p_tire = dvGetSfxModel(DV_B3_MODEL_TIRES);
  w->p_tire_only = dvGetSfxModel(DV_B3_MODEL_TIRE);
  w->p_homing = dvGetSfxModel(DV_B3_MODEL_HOMING);
  w->tex_smoke = dvLoadTexture2(DV_B3_SMOKE_SLOT);
  objw->stat0 = DV_FAMILY;
  objw->stat1 = dvBOSS_03;
  objw->bun0 = dvB3_INIT;
  w->hit_damage = 0;
  SetRouteNo(&objw->rtw, 0);
  w->rt_max = GetRouteLength(route) << 12;
  SetMichinori(&objw->rtw, w->rt_max / 2);
  w->deb_hmg0_life = w->deb_hmg1_life = kHomingLife;
  w->deb_hmg0_interval = w->deb_hmg1_interval = 40;
  w->deb_hmg0_time = w->deb_hmg1_time = 30;
  w->deb_hmg0_chase = w->deb_hmg1_chase = 0.05f;
  w->deb_hmg0_spd = w->deb_hmg1_spd = 6.0f;
  w->deb_hmg0_wait = 120;
  w->deb_hmg1_wait = 300;
  w->cam_delay = 60;
  w->f_momet = lmCheckVediv();
  return objw;
}

// The range check guards the table lookup; an invalid row also skips contact and camera. Contact
// with the hero is tested after the state has run, in every phase, against the new position.
void dvBoss03(OBJWORK* objw) {
  if (objw->bun0 < 0 || objw->bun0 >= DV_B3_ROWS) return;
  dvboss03::ObjBoss03Tbl[objw->bun0](objw);
  dvboss03::dvHitCheckPirwenBoss(objw, 120.0f, 120.0f, 0.0f);
  dvBoss03Data* w = work(objw);
  dvCamControl3(objw, w->cam_set, &w->cam_now);
}

void dvBoss03Sub(OBJWORK* objw) {
  if (objw->bun1 < 0 || objw->bun1 >= DV_B3_SUB_ROWS) return;
  dvboss03::ObjBoss03SubTbl[objw->bun1](objw);
}

void dvDrawBoss03(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  for (SFXOBJ* m : {w->p_boss.get(), w->p_core.get(), w->p_vernier.get()})
    dvDrawModelOrder(m, objw->posi, objw->rot, 1.0f, 1, 1, true);
  FVECTOR at = {objw->posi[0], objw->posi[1] - 50.0f, objw->posi[2] + 20.0f, 1.0f};
  if (w->f_tire == 1) {
    dvDrawModelOrder(w->p_tire, at, objw->rot, 1.0f, 1, 1, true);
  } else if (w->f_tire == 3) {
    FMATRIX nl, lc;
    const float x = objw->posi[0];
    // Each tyre's x is computed from the boss's own x, so the offsets do not add up from one tyre
    // to the next.
    for (const float dx : {225.0f, 385.0f, 545.0f, -225.0f, -385.0f, -545.0f}) {
      at[0] = x + dx;
      dvDrawTire(w->p_tire_only, at, w->tire_rot, nl, lc);
    }
  }
}

void dvDrawTire(SFXOBJ* obj, FVECTOR pos, FVECTOR rot, FMATRIX, FMATRIX) {
  dvDrawModelOrder(obj, pos, rot, 1.0f, 1, 1, false);
}

void dvDrawEff03(OBJWORK*) {}

// ---- Movement and rules.

float dvCalcPosiY(OBJWORK* objw) {
  objw->posi[1] -= objw->spd[1];
  objw->spd[1] -= work(objw)->fall_g;
  return objw->posi[1];
}

namespace {

// The route distance the boss may still run at rt_spd without passing a
// margin.
bool inside_margins(OBJWORK* objw, const dvBoss03Data* w) {
  const int d = GetMichinori(&objw->rtw);
  if (w->rt_spd <= 0) return -w->rt_spd <= d - DV_B3_MARGIN;
  return w->rt_spd <= w->rt_max - (d + DV_B3_MARGIN);
}
int margin_ahead(const dvBoss03Data* w) { return w->rt_spd <= 0 ? DV_B3_MARGIN : w->rt_max - DV_B3_MARGIN; }

}  // namespace

// A step that would cross a margin ends exactly on it and reverses the speed, so the boss patrols
// back and forth.
void dvBoss03RtMove(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  if (inside_margins(objw, w)) {
    MichiMove(&objw->rtw, w->rt_spd);
    return;
  }
  SetMichinori(&objw->rtw, margin_ahead(w));
  w->rt_spd = -w->rt_spd;
}

// Unlike dvBoss03RtMove it does not snap to the margin or turn round: the boss stays up to one
// step short. The roll goes on even then, so it still spins until it lands.
int dvHitRouteMove(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  objw->rot[2] += w->rt_spd <= 0 ? -kRollSpin : kRollSpin;
  if (!inside_margins(objw, w)) return 1;
  MichiMove(&objw->rtw, w->rt_spd);
  return 0;
}

// Clamps at 0 so the angle never swings past it: 0.1 with a step of 0.0449 goes to about 0.055,
// 0.010 and then 0.
void dvReviseRotXZ(OBJWORK* objw, float rot) {
  for (const int i : {0, 2}) {
    float& a = objw->rot[i];
    if (a > 0.0f)
      a = a - rot < 0.0f ? 0.0f : a - rot;
    else if (a < 0.0f)
      a = a + rot > 0.0f ? 0.0f : a + rot;
  }
}

// Spreads the route gap to the hero over the frames of a jump that starts and ends at the same
// height. That frame count is a divisor, so it must not be 0.
void dvChasePirwen(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  OBJWORK* h = hero();
  if (h == nullptr) return;
  const int n = dvCalcInterPoint2RouteByY(w->spd_v0, w->fall_g, objw->posi[1], objw->posi[1]);
  w->rt_spd = (GetMichinori(&h->rtw) - GetMichinori(&objw->rtw)) / n;
}

// Despite the name, the speed points toward the hero: a smaller hero distance gives a negative
// speed. The side is chosen once per call, so callers run it at the start of each jump. Without a
// hero the speed is left as it was.
void dvEscapePirwen(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  OBJWORK* h = hero();
  if (h == nullptr) return;
  const bool behind = GetMichinori(&h->rtw) < GetMichinori(&objw->rtw);
  w->rt_spd = behind ? -w->homing_atk_spd_rt : w->homing_atk_spd_rt;
}

void dvBoss03SubJumpHomingMove(OBJWORK* objw) {
  dvBoss03RtMove(objw);
  route_xz(objw);
  objw->rot[1] = turn_to_hero(objw, objw->rot[1], kTurn);
}

// Fires one missile from each side, with the offsets turned by the hull's heading. At heading 0
// the muzzles are 90 to either side in x, 10 up and 140 toward negative z. The two differ in their
// last three numbers.
void dvShootHoming(OBJWORK* objw) {
  dvBoss03Data* w = work(objw);
  FVECTOR dir = {0.0f, 0.0f, 0.0f, 0.0f};
  GetMichiVec(&objw->rtw, dir);
  const float s = std::sin(-objw->rot[1]), c = std::cos(-objw->rot[1]);
  const float* p = objw->posi;
  FVECTOR a = {p[0] + 90.0f * c + 140.0f * s, p[1] - 10.0f, p[2] + 90.0f * s - 140.0f * c, 1.0f};
  FVECTOR b = {p[0] - 90.0f * c + 140.0f * s, p[1] - 10.0f, p[2] - 90.0f * s - 140.0f * c, 1.0f};
  dvB2_HomingSet(objw, a, dir, kHomingLife, 40, 30, 0.05f, 6.0f, w->p_homing, w->tex_smoke);
  dvB2_HomingSet(objw, b, dir, kHomingLife, 40, 5, 0.5f, 2.0f, w->p_homing, w->tex_smoke);
}

// The first test wins: a balloon that passes it is ignored even if it would pass the second, so
// damage needs the 160/100 test to fail and the 80/120 test to succeed.
int dvHitCheckBossBalloon(OBJWORK* objw) {
  if (dvHitCheckBalloonCmn(objw->posi, 160.0f, 100.0f) != 0) return 0;  // struck from the side: no damage
  return dvHitCheckBalloonCmn(objw->posi, 80.0f, 120.0f);
}

// Tests a circle in x and z, then a height band, counting the hero as 60 units tall upward from
// posi. With height 120 and the boss at y -100, a hero y from -220 to 80 touches. A touch hands
// the hero to dvHuttobiPirwen.
int dvboss03::dvHitCheckPirwenBoss(OBJWORK* objw, float range, float height, float yoff) {
  OBJWORK* h = hero();
  if (h == nullptr) return 0;
  const float dx = h->posi[0] - objw->posi[0], dz = h->posi[2] - objw->posi[2];
  if (std::sqrt(dx * dx + dz * dz) > range) return 0;
  const float y = objw->posi[1] - yoff;
  if (h->posi[1] < y - height) return 0;
  if (h->posi[1] - 60.0f > y + height) return 0;
  dvHuttobiPirwen(objw, h, work(objw)->rt_max);
  return 1;
}

// Called every frame by the fighting phases, so balloons that enter the down step later are picked
// up as well.
void dvBalloonChange(float spd) {
  int next = 0;
  while (OBJWORK* o = UgGetOBJWORKD(BLN_FAMILY, BLN_TYPE_NORMAL, next, &next)) {
    if (o->bun0 == BLN_STEP_DOWN) UgSetBalloonSpdTme(o, 500, spd);
  }
}
