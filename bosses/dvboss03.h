// Boss 3, the wheeled machine of stage 23: its work record, the main states
// and sub-states of its four phases, its movement along route 0 between two
// margins, its ballistic height and its two hit rules.
//
// Phases by hits received: A jumps to and fro along the route (hits 1 to 3),
// B hovers high and fires homing shots (4 to 6), then C (a rolling charge off
// the route and two long jumps back) and D (jumps toward the hero firing
// homing shots) alternate with each hit until the tenth, after which it
// explodes every 100 frames where it lands.
//
// World y grows downward. dvCalcPosiY subtracts the vertical speed from y (a
// positive speed rises) and gravity from the speed; the long jumps of phase
// C add both instead. The resting height is 105 above the route point.
#pragma once

#include <cstddef>

#include "bosses/dvsound.h"
#include "platform/vu/libvu0.h"
#include "render/sfxobj.h"
#include "world/objwork.h"

struct dvBoss03Data {
  float fall_g;      // gravity on the vertical speed each frame
  float fall_g_def;  // gravity restored at each jump
  float bln_spd;     // speed factor of captured enemies thrown down (20.0)
  float spd_v0;      // launch speed of a jump (28.0)
  float hit00_v0;    // bounce speed after a hit (10.0)
  int rt_max;        // length of route 0, 20.12
  int rt_spd;        // speed along the route, 20.12 a frame, signed
  int homing_atk_spd_rt;
  int hit_damage;  // hits received
  int mot_num;     // motion of p_boss
  int v_mot_num;   // motion of p_vernier
  int f_tire;      // 0 no tyres, 1 the tyre set under the body, 3 six tyres
  int tex_smoke;   // the homing shots' smoke
  EEPtr<SFXOBJ> p_core, p_tire, p_tire_only, p_vernier, p_homing, p_boss;
  FVECTOR core_rot;  // kept toward the hero in some states; not drawn with
  FVECTOR tire_rot;  // of the six tyres
  int cam_set, cam_now;
  int cam_delay;  // frames of the charge before boss camera record 1 (60)
  int f_momet;    // 1 when started from the house's Vediv mode
  int debug, deb_menu;
  int deb_chase;  // 1: jumps aim at the hero's route distance
  int deb_wait;   // frames of rest after a landing
  int deb_hmg0_life, deb_hmg0_interval, deb_hmg0_time, deb_hmg0_wait;
  float deb_hmg0_chase, deb_hmg0_spd, deb_homing_rot, deb_hmg_pad02;
  int deb_hmg1_life, deb_hmg1_interval, deb_hmg1_time, deb_hmg1_wait;
  float deb_hmg1_chase, deb_hmg1_spd, deb_hmg_pad01, deb_hmg_pad00;
  dvSndData se[2];  // 0 the set-up sound, 1 the rolling charge's
  u32 spare[104];   // unused; the record keeps its 672 bytes
};
static_assert(sizeof(dvBoss03Data) == 672);
static_assert(offsetof(dvBoss03Data, rt_max) == 20 && offsetof(dvBoss03Data, tex_smoke) == 48);
static_assert(offsetof(dvBoss03Data, p_core) == 52 && offsetof(dvBoss03Data, p_boss) == 72);
static_assert(offsetof(dvBoss03Data, core_rot) == 80 && offsetof(dvBoss03Data, tire_rot) == 96);
static_assert(offsetof(dvBoss03Data, cam_set) == 112 && offsetof(dvBoss03Data, deb_hmg0_life) == 144);
static_assert(offsetof(dvBoss03Data, deb_hmg1_life) == 176 && offsetof(dvBoss03Data, se) == 208);

// The models.
constexpr int DV_B3_MODEL_TIRES = 900;
constexpr int DV_B3_MODEL_HOMING = 901;
constexpr int DV_B3_MODEL_TIRE = 902;
constexpr int DV_B3_MODEL_VERNIER = 903;
constexpr int DV_B3_MODEL_BODY = 934;
constexpr int DV_B3_MODEL_CORE = 935;
// The effect-texture slot of the shots' smoke.
constexpr int DV_B3_SMOKE_SLOT = 28;

// Route distance kept from either end of the route.
constexpr int DV_B3_MARGIN = 0xc0000;
// The resting height above the route point.
constexpr float DV_B3_REST = 105.0f;

// The sounds.
constexpr u64 DV_B3_SE_START = 0x2bc01a0a701ull;     // at set-up, until the explosion
constexpr u64 DV_B3_SE_JUMP = 0xc80c802a0a70aull;    // take-off
constexpr u64 DV_B3_SE_HANG = 0x4b04b000a0a702ull;   // the jump's hang
constexpr u64 DV_B3_SE_LAND = 0x640c802a0a709ull;    // landing
constexpr u64 DV_B3_SE_AIM = 0xc806402a0a705ull;     // a volley's aim
constexpr u64 DV_B3_SE_FIRED = 0xc806402a0a706ull;   // after a volley
constexpr u64 DV_B3_SE_TYRES = 0x4b04b004a0a700ull;  // tyres out
constexpr u64 DV_B3_SE_SPIN = 0x4b04b004a0a70cull;   // tyres spin up
constexpr u64 DV_B3_SE_ROLL = 0x4b04b009a0a70bull;   // the rolling charge

// The main states (bun0).
enum {
  dvB3_NULL,
  dvB3_INIT,
  dvB3_MAIN_INIT,
  dvB3_MAIN,
  dvB3_HOMING_SET_INIT,
  dvB3_HOMING_SET,
  dvB3_HOMING_INIT,
  dvB3_HOMING,
  dvB3_ROLL_SET_INIT,
  dvB3_ROLL_SET,
  dvB3_ROLL_INIT,
  dvB3_ROLL_WAIT,
  dvB3_ROLL,
  dvB3_RETURN1_INIT,
  dvB3_RETURN1,
  dvB3_RETURN2_INIT,
  dvB3_RETURN2,
  dvB3_RETURN_WAIT,
  dvB3_JUMP_HOMING_INIT,
  dvB3_JUMP_HOMING,
  dvB3_HIT0_INIT,
  dvB3_HIT0,
  dvB3_HIT1_INIT,
  dvB3_HIT1,
  dvB3_HIT2_INIT,
  dvB3_HIT2,
  dvB3_HIT3_INIT,
  dvB3_HIT3,
  dvB3_EXPLOSION_INIT,
  dvB3_EXPLOSION,
  dvB3_EXPLOSION_END,
  DV_B3_ROWS
};
static_assert(DV_B3_ROWS == 31);

// The sub-states (bun1): the jump cycle 1 to 8, the volleys 9 to 16, the
// jumping attack 17 to 24, the four recoils 25 to 32.
enum {
  dvB3S_NULL,
  dvB3S_JUMP0,
  dvB3S_HOMING0 = 9,
  dvB3S_JUMP_HOMING0 = 17,
  dvB3S_HIT00 = 25,
  dvB3S_HIT01,
  dvB3S_HIT10,
  dvB3S_HIT11,
  dvB3S_HIT20,
  dvB3S_HIT21,
  dvB3S_HIT30,
  dvB3S_HIT31,
  DV_B3_SUB_ROWS
};
static_assert(DV_B3_SUB_ROWS == 33);

namespace dvboss03 {
extern void (*const ObjBoss03Tbl[DV_B3_ROWS])(OBJWORK*);
extern void (*const ObjBoss03SubTbl[DV_B3_SUB_ROWS])(OBJWORK*);

// The hero's contact: 1 (and the hero knocked away along the route) when he
// is within range of the boss's axis and within height of y = posi.y -
// yoff, his body reaching 60 above his position.
int dvHitCheckPirwenBoss(OBJWORK* objw, float range, float height, float yoff);
}  // namespace dvboss03

dvBoss03Data* dvBoss03Work(OBJWORK* objw);

// The boss, or null when no slot, work block or route 0 can be had.
OBJWORK* dvSetBoss03();
void dvBoss03(OBJWORK* objw);
void dvDrawBoss03(OBJWORK* objw);
void dvDrawTire(SFXOBJ* obj, FVECTOR pos, FVECTOR rot, FMATRIX normal_light, FMATRIX light_color);
void dvDrawEff03(OBJWORK* objw);
void dvBoss03Sub(OBJWORK* objw);

// Movement and rules shared by the states.
float dvCalcPosiY(OBJWORK* objw);
void dvBoss03RtMove(OBJWORK* objw);
// The recoil's roll: 1 at a margin (not moved), else 0.
int dvHitRouteMove(OBJWORK* objw);
void dvReviseRotXZ(OBJWORK* objw, float rot);
void dvChasePirwen(OBJWORK* objw);
void dvEscapePirwen(OBJWORK* objw);
void dvBoss03SubJumpHomingMove(OBJWORK* objw);
void dvShootHoming(OBJWORK* objw);
// A thrown captured enemy against the boss: 0 (none, or one ended by the
// outer cylinder without damage), 1 at a boss x of 0 or more, 2 below 0.
int dvHitCheckBossBalloon(OBJWORK* objw);
// Every captured enemy thrown downward gets 500 frames at speed factor spd.
void dvBalloonChange(float spd);
