// Boss 2 of stage 22, the armoured clown: its work record (shared with its
// three clones), the main states and sub-states of its two phases, its hit
// tests and the clone objects.
//
// In phase 1 it rockets out of sight, falls back at a random point of route
// 0 with three clones, and hops along the route; a thrown captured enemy
// that strikes it sends it into a long roll, one that strikes a clone makes
// all four play a clown routine and shuffle places. The seventh hit rolls
// it to the centre, bursts the clones and brings its heavy armour: in phase
// 2 the armour walks, takes big jumps and sends shock waves, and only a
// throw that meets the rolling armour from outside knocks pieces off. The
// tenth hit ends the fight in explosions every 100 frames.
//
// World y grows downward. A height now_height is relative to the route
// point (negative above it); the fall step subtracts the vertical speed
// from now_height (a positive speed rises) and gravity from the speed.
// Route positions and speeds are 20.12.
#pragma once

#include <cstddef>

#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"
#include "render/sfxobj.h"
#include "world/objwork.h"

// A delayed sound's setting; this boss keeps one and never uses it.
struct dvDelaySetData {
  int count, d_pitch, inter, d_vol;
};
static_assert(sizeof(dvDelaySetData) == 16);

struct dvBoss02Data {
  FVECTOR tar_pos;           // per-frame step (x, z) of a jump, or a start offset
  FVECTOR teki_vec;          // unit vector from the hit point to the last enemy tested
  int flg_bunsin;            // live clones
  EEPtr<OBJWORK> bunsin[3];  // the clones; in a clone, [0] is the boss
  int n_rolling;             // hits of the current series of rolls
  int b2_bunri;              // armour drawing mode, 0 to 4
  float fall_g;
  float jump_v0;
  float now_height;
  int walk_spd;
  int walk_total;
  int hit_damage;
  int hit_flg;    // 2: a clone was hit this frame
  int num_bound;  // bounces of a roll; phase 2: the last choice was a wave
  int rt_leng;
  int mot_num, mot_sub;  // motions of the body and of the armour models
  float height;
  EEPtr<SFXOBJ> sfx_boss_armor, sfx_armor, sfx_anchor, sfx_chain, sfx_armor_no, sfx_boss, sfx_pad01, sfx_pad02;
  EEPtr<OBJWORK> jigen_hole;  // never set
  int debug;
  int heart_flg;  // 1 once this armour roll dropped its item
  int bunsin_tenmetu_flg, bunsin_tenmetu;
  int zaz_crush;  // 1: the rolling armour crushes walkers
  int cam_set, cam_now;
  int tex_smoke;           // never set: 0
  FVECTOR b2_pos, b2_rot;  // the body when drawn apart from the armour
  int rt_se_walk;          // route distance since the last rolling sound
  FVECTOR jigen_pos;       // never set
  int rolling_spd[8];
  int wave_prob[4];  // wave-attack chances in tenths by distance from the hero
  int fl_jigen[4];   // the arena's four spawners on or off
  int deb_sub, deb_pad02, deb_pad01, deb_pad00;
  float deb_f_x, deb_f_y, deb_f_z, debf_pad00;
  FVECTOR tpos;  // pivot of the body flying off the armour
  dvDelaySetData voice;
  u32 spare[16];  // unused; the record keeps its 432 bytes
};
static_assert(sizeof(dvBoss02Data) == 432);
static_assert(offsetof(dvBoss02Data, flg_bunsin) == 32 && offsetof(dvBoss02Data, n_rolling) == 48);
static_assert(offsetof(dvBoss02Data, rt_leng) == 88 && offsetof(dvBoss02Data, sfx_boss_armor) == 104);
static_assert(offsetof(dvBoss02Data, jigen_hole) == 136 && offsetof(dvBoss02Data, tex_smoke) == 168);
static_assert(offsetof(dvBoss02Data, b2_pos) == 176 && offsetof(dvBoss02Data, rt_se_walk) == 208);
static_assert(offsetof(dvBoss02Data, rolling_spd) == 240 && offsetof(dvBoss02Data, fl_jigen) == 288);
static_assert(offsetof(dvBoss02Data, tpos) == 336 && offsetof(dvBoss02Data, voice) == 352);
constexpr int DV_B2_BLOCK = 1024;

// The models.
constexpr int DV_B2_MODEL_BODY = 927;
constexpr int DV_B2_MODEL_ARMORED = 928;
constexpr int DV_B2_MODEL_SHELL = 929;
constexpr int DV_B2_MODEL_ANCHOR = 931;
constexpr int DV_B2_MODEL_CHAIN = 932;
constexpr int DV_B2_MODEL_ARMOR = 933;
constexpr int DV_B2_SMOKE_SLOT = 28;

// The sounds.
constexpr u64 DV_B2_SE_START0 = 0x4b04b000a0a608ull;
constexpr u64 DV_B2_SE_START1 = 0x4b04b000a0a504ull;
constexpr u64 DV_B2_SE_CLONES0 = 0x4b04b000a0a609ull;
constexpr u64 DV_B2_SE_CLONES1 = 0x4b04b000a0a501ull;
constexpr u64 DV_B2_SE_HIT[3] = {0x4b04b000a0a60aull, 0x4b04b000a0a600ull, 0x4b04b000a0a601ull};
constexpr u64 DV_B2_SE_ROLL = 0xc80c802a0a500ull;
constexpr u64 DV_B2_SE_RUMBLE = 0x4b04b000a0a509ull;
constexpr u64 DV_B2_SE_RETURN = 0x4b04b000a0a607ull;
constexpr u64 DV_B2_SE_CLOWN = 0x4b04b000a0a606ull;
constexpr u64 DV_B2_SE_ARMOR_ROLL = 0x4b04b000a0a50aull;
constexpr u64 DV_B2_SE_WAVE = 0x4b04b000a0a50bull;
constexpr u64 DV_B2_SE_BURST = 0x4b04b000a0a505ull;
constexpr u64 DV_B2_SE_HOP = 0xc80c802a0a507ull;
constexpr u64 DV_B2_SE_HOP_LAND = 0x4b04b000a0a503ull;

// The main states (bun0).
enum {
  dv2NULL,
  dv2INIT,
  dv2WAIT_RKT,
  dv2RKT,
  dv2RKT_STOP,
  dv2CRT_DUMMY,
  dv2SET_DUMMY,
  dv2SET_DUMMY2,
  dv2SET_DUMMYE,
  dv2SET_DUMMYE2,
  dv2MAIN_INIT,
  dv2MAIN,
  dv2INIT_HIT,
  dv2MOV_HIT,
  dv2INIT_ROLL,
  dv2MOV_ROLL,
  dv2MOV_ROLL3,
  dv2INIT_START,
  dv2WAIT_START,
  dv2MOVE_START,
  dv2CLOWN_INIT,
  dv2CLOWN,
  dv2CLOWN_WAIT,
  dv2SHUFFLE_INIT,
  dv2SHUFFLE,
  dv2FIRST_END_INIT,
  dv2FIRST_END,
  dv2INIT2,
  dv2COME_ARMOR_WAIT,
  dv2COME_ARMOR_INIT,
  dv2COME_ARMOR,
  dv2COME_ARMOR_END,
  dv2COME_ARMOR_END2,
  dv2COME_ARMOR_END3,
  dv2MAIN2_SELECT,
  dv2MAIN2_INIT,
  dv2MAIN2,
  dv2HIT2_INIT,
  dv2HIT2,
  dv2ROLL2_INIT,
  dv2MOV_ROLL2,
  dv2STANDUP_INIT,
  dv2STANDUP,
  dv2STANDUP2,
  dv2STANDUP3,
  dv2BUTTOBI_INIT,
  dv2BUTTOBI,
  dv2BUTTOBI2,
  dv2RETURN_INIT,
  dv2RETURN,
  dv2WAVE_ATTACK_INIT,
  dv2WAVE_ATTACK,
  dv2WAVE_ATTACK_END,
  dv2EXPLOSION_INIT,
  dv2EXPLOSION,
  DV_B2_ROWS
};
static_assert(DV_B2_ROWS == 55);

// The sub-states (bun1).
enum {
  dv2SUB_NULL,
  dv2SUB_JUMP_SET,
  dv2SUB_JUMP_SET2,
  dv2SUB_JUMP_NOW,
  dv2SUB_JUMP_END,
  dv2SUB_JUMP_END2,
  dv2SUB_CLOWN2_BOSS_SET,
  dv2SUB_CLOWN2_BOSS,
  dv2SUB_CLOWN2_BOSS_END,
  dv2SUB_CLOWN_BOSS_SET,
  dv2SUB_CLOWN2_SET = 15,
  dv2SUB_CLOWN2,
  dv2SUB_CLOWN2_END,
  dv2SUB_CLOWN2_END2,
  dv2SUB_CLOWN_SET,
  dv2SUB_CLOWN_WAIT = 23,
  dv2SUB_CLOWN_STAND_SET,
  dv2SUB_SHUFFLE_SET = 29,
  dv2SUB_SHUFFLE_SET2,
  dv2SUB_SHUFFLE,
  dv2SUB_SHUFFLE_END,
  dv2SUB_SHUFFLE_END2,
  dv2SUB_SHUFFLE_END3,
  dv2SUB_SHUFFLE_END4,
  dv2SUB_RETURN_JUMP,
  dv2SUB_RETURN_FALL,
  dv2SUB_RETURN_RAND,
  dv2SUB_RETURN_END,
  dv2SUB_RETURN_END2,
  dv2SUB_JUMP2_SET0,
  dv2SUB_JUMP2_SET3 = 44,
  dv2SUB_JUMP2_SET8 = 49,
  dv2SUB_JUMP2_SET10 = 51,
  dv2SUB_ROLLING_M0,
  dv2SUB_ROLLING_M4 = 56,
  DV_B2_SUB_ROWS
};
static_assert(DV_B2_SUB_ROWS == 57);

// The clone's states (bun0).
enum {
  dv2B_INIT,
  dv2B_SET_DUMMY,
  dv2B_SET_DUMMY2,
  dv2B_SET_DUMMYE,
  dv2B_SET_DUMMYE2,
  dv2B_MAIN_INIT,
  dv2B_MAIN,
  dv2B_HIT,
  dv2B_BURST_INIT,
  dv2B_BURST,
  dv2B_CLOWN_INIT,
  dv2B_CLOWN,
  dv2B_CLOWN_WAIT,
  dv2B_SHUFFLE_INIT,
  dv2B_SHUFFLE_WAIT,
  dv2B_SHUFFLE,
  DV_B2_CLONE_ROWS
};
static_assert(DV_B2_CLONE_ROWS == 16);

namespace dvboss02 {
extern void (*const ObjBoss02Tbl[DV_B2_ROWS])(OBJWORK*);
extern void (*const ObjBoss02SubTbl[DV_B2_SUB_ROWS])(OBJWORK*);
extern void (*const ObjBoss02BunsinTbl[DV_B2_CLONE_ROWS])(OBJWORK*);
}  // namespace dvboss02

inline dvBoss02Data* dvBoss02Work(OBJWORK* objw) { return static_cast<dvBoss02Data*>(objw->Work.get()); }

// The boss on route 0 at 0; null when no slot, block or route can be had or
// the effect texture of slot 28 is missing (then nothing is left behind).
OBJWORK* dvSetBoss02();
void dvBoss02(OBJWORK* objw);
void dvBoss02Sub(OBJWORK* objw);
void dvBoss02Bunsin(OBJWORK* objw);
void dvDelBoss02(OBJWORK* objw);
void dvDelBunsin(OBJWORK* objw);
void dvDelBunsinSub(OBJWORK* objw);
// A clone at route distance michinori, or 0.
OBJWORK* dvBoss02BunsinSet(OBJWORK* boss, int michinori);

void dvCamControl(OBJWORK* objw);
void dvJigenControl(OBJWORK* objw);

// The draw callbacks.
void dvDrawBoss02(OBJWORK* objw);
void dvBoss02DrawArmor(OBJWORK* objw);
void dvBoss02DrawBossArmor(OBJWORK* objw);
void dvDrawDamageGauge(OBJWORK* objw);

// The hit tests: 1 a hit, 0 none. The hit point lies off_rr along the
// object's radial unit vector (away from the arena's vertical axis) and
// offset above it. A thrown captured enemy that a test consumes is freed as
// its own end frees it.
int dvHitCheck(OBJWORK* objw, float range, float offset, float off_rr);
int dvHitCheckReflect(OBJWORK* objw, float range, float offset, float off_rr);
int dvHitCheckRolling2(OBJWORK* objw, float range, float offset, float off_rr);
// dvHitCheck without the hit burst.
int dvHitCheckQuiet(OBJWORK* objw, float range, float offset, float off_rr);
int dvHitCheckPirwen(OBJWORK* objw, float range, float offset, float off_rr);
int dvHitCheck2Pirwen(OBJWORK* objw, float range);
int dvHitCheck3Pirwen(OBJWORK* objw, int range, float height);
int dvHitCheck4Pirwen(OBJWORK* objw, int range, float height, float offset);
void dvHitCheckBossAndBunsin(OBJWORK* objw);
void dvHitCheckCrushZaz(OBJWORK* objw, float range);
void dvBoss02Inhole(OBJWORK* objw, float force);
float dvRevisedPosition(OBJWORK* objw, float leng);
void dvBoss02SetRollingRotInit(OBJWORK* objw);
void dvBoss02SetRollingRot(OBJWORK* objw, float step);

// The clone-hit chain.
void dvBoss02BunsinHitCheck(OBJWORK* clone);
void dvBoss02CheckBunsinHitFlag(OBJWORK* boss);
int dvCheckHitFlag(OBJWORK* boss);
void dvBoss02CheckBoss(OBJWORK* boss);
void dvBoss02BunsinControl(int mode, OBJWORK* clone);

// Choices and placement.
void dvBoss02CreateDummy(OBJWORK* objw);
void dvBoss02Main2Select(OBJWORK* objw);
void dvBoss02Main2Init(OBJWORK* objw);
// The wave-attack chance's row of wave_prob for a hero-to-boss route
// distance d (20.12) on a route of length len: 0 to 3.
int dvBoss02WaveRow(int d, int len);

// Shared movement of the sub-states.
float dvBoss02SubJumpSub(OBJWORK* objw);
void dvBoss02SubRotSub(OBJWORK* objw);
void dvBoss02SubRot2Sub(OBJWORK* objw, float step);
void dvBoss02ControlSpd(OBJWORK* objw);
void dvBoss02SubClownBunsinNext(OBJWORK* objw);
void dvBoss02Rolling2Leptio(OBJWORK* objw);
void dvRotSetLeptio(OBJWORK* objw);

// Helpers shared by the two files.
namespace dvboss02 {
bool is_boss(const OBJWORK* objw);
// The route point of the object's route position (w 1).
void route_point(OBJWORK* objw, float* p);
// posi on the route point; now_height and spd.y 0 when clear is set.
void on_route(OBJWORK* objw, bool clear);
// The frames of a fall from posi.y to the route point with speed v0.
int fall_frames(OBJWORK* objw, float v0);
// A drop from posi to the route point at vertical speed v0: reg0 its frames,
// tar_pos its per-frame step in x and z.
void drop_to_route(OBJWORK* objw, float v0);
void body_motion(OBJWORK* objw, int mot, bool ip = false);
void body_motion_next(OBJWORK* objw, int by = 1, bool ip = false);
bool body_motion_end(OBJWORK* objw);
void armor_motion(OBJWORK* objw, int mot, bool ip = false);
void armor_motion_next(OBJWORK* objw, bool ip = false);
bool armor_motion_end(OBJWORK* objw);
void sound(OBJWORK* objw, u64 word);
void smoke_puffs(OBJWORK* objw, int n);
// The clone test, the boss's three checks, the hero test (30, 15, 0).
void clone_or_boss_checks(OBJWORK* objw);
void hero_test(OBJWORK* objw);
// The boss's steps 6 to 10 and 24, which the clone runs as its 1 to 5 and 15.
extern void (*const shared_rows[6])(OBJWORK*);
// Every tracked clone of the boss.
template <class F>
void each_clone(OBJWORK* boss, F f) {
  dvBoss02Data* w = dvBoss02Work(boss);
  for (EEPtr<OBJWORK>& c : w->bunsin)
    if (c) f(c.get());
}
}  // namespace dvboss02
