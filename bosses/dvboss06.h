// Boss 6 of stage 26, the mist boss: its work record, the attack-pattern
// table, the main states, the sub-states of its attacks and the mist ball.
//
// The boss runs round route 0 of its arena on four moving floors. It jumps
// along the route, dashes with a ball of mist sent ahead of it, or rises for
// a spirit attack that crashes into the centre with a ring. The hero hurts
// it by a boosted jump into its body (a hard one counts twice); the fifth
// hit drops the floors and the boss into the homing mode beneath the arena,
// where only thrown captured enemies hurt it and a hit on its mist ball
// makes it run a lap; from the eighth hit it keeps taking super jumps.
//
// World y grows downward. The vertical step is posi.y -= spd.y, then
// spd.y -= fall_g: a positive speed rises. y_off is the body's height above
// the route point (negative is up). Route positions and speeds are 20.12.
#pragma once

#include <cstddef>

#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"
#include "render/sfxobj.h"
#include "world/objwork.h"

struct dvBoss06Data {
  EEPtr<SFXOBJ> sfx_boss, sfx_belt, sfx_boss_last, sfx_pad00;
  // Joints 3, 0, d_num, 18, 20, 13 and 9 of the body, refreshed every frame.
  FVECTOR hit_pos, w_pos, c_pos, head_pos, ag_pos, leg_ri_pos, leg_le_pos;
  int atk_pat[8][8];
  int atk_num, atk_sub, atk_st, atk_ed;  // row, place in it (8: choose again), the rows chosen from
  int hit_damage, hit_max, hit_2nd, hit_3rd;
  int mot_num, mot_pre;
  int pir_rand;  // the hero's yuka_hit of the last frame
  int pir_ele;   // 1 while the hero's boosted-jump bit is set
  int tex_ring, tex_smoke, tex_smoke2, tex_smoke3, tex_muteki, tex_mist;
  int rt_max;
  int f_2damage;  // 1 a double hit is due, 2 it was shown
  int rt_wait, rt_spd, rt_acc, rt_brake, rt_around;
  float hit_range_2damage;
  float fall_g;
  // The jump set in use.
  float para_spd_v0, para_jump_up_g, para_jump_do_g;
  int para_rt_spd_1st, para_rt_brake_def, para_rt_acc_def, para_brake_wait;
  float y_off;
  float boss_hit_range;
  float para_hit_2damage_go, para_mist_len, ff_pad02, ff_pad01, ff_pad00, para_jj_pad02, para_jj_pad01, para_jj_pad00;
  int para_rt_pad01, rt_pad01, jj_pad01, jj_pad00;
  float hit_2damage_go;
  float mist_len;
  float spd_v0, jump_up_g, jump_do_g;
  int rt_spd_1st, rt_brake_def, rt_acc_def, brake_wait;
  int super_brake_wait;
  float super_spd_v0, super_jump_up_g, super_jump_do_g;
  int super_rt_spd_1st, super_rt_brake_def, super_rt_acc_def;
  int rt_dash_spd, rt_dash_brake_v0, rt_dash_brake_acc, rt_dash_around, rt_dash_wait;
  int rt_dash_mist_rolling_spd, rt_dash_mist_offset, rt_dash_mist_spd, rt_dash_mist_brake_v0, rt_dash_mist_brake_acc,
      rt_dash_mist_around;
  float sp_jump_spd, sp_jump_up_g, sp_jump_do_g;
  int sp_st_wait, sp_atk_wait, sp_ed_wait, sp_ed_mot_wait;
  int rt_homing_hanten_spd;
  int circ_timer, circ_div;
  float circ_len, circ_width, circ_spd, circ_height;
  int rt_homing_spd, rt_homing_acc, rt_escape_spd, wait_homing_dash, boss_go_around, mist_go_around, mist_spd,
      rt_homing_muki_off;
  int ho_mist_atk_fl, ho_mist_atk_timer, ho_mist_atk_muteki_time, ho_mist_atk_nomuteki_time;
  int f_mist_hit, f_super_mist;
  int fl_yuka;
  int fl_head;
  int fl_jigen[4];
  int cam_set, cam_now;
  int mode_now, mode_pre;
  int debug, deb_sub, deb_sub_sub, d_u0, d_v0, d_u1, d_v1, d_s0, d_t0, d_s1, d_t1, df_02, df_01, dn_pad01, dn_pad00;
  int d_num;
  float df_len;
  float d_mime_weight;
  int d_mime_a, d_mime_b;
  u32 spare[23];  // unused; the record keeps its 1008 bytes
};
static_assert(sizeof(dvBoss06Data) == 1008);
static_assert(offsetof(dvBoss06Data, hit_pos) == 16 && offsetof(dvBoss06Data, atk_pat) == 128);
static_assert(offsetof(dvBoss06Data, atk_num) == 384 && offsetof(dvBoss06Data, tex_ring) == 432);
static_assert(offsetof(dvBoss06Data, rt_spd) == 468 && offsetof(dvBoss06Data, para_spd_v0) == 492);
static_assert(offsetof(dvBoss06Data, hit_2damage_go) == 576 && offsetof(dvBoss06Data, spd_v0) == 584);
static_assert(offsetof(dvBoss06Data, rt_dash_spd) == 640 && offsetof(dvBoss06Data, rt_homing_spd) == 740);
static_assert(offsetof(dvBoss06Data, fl_jigen) == 804 && offsetof(dvBoss06Data, d_num) == 896);
static_assert(offsetof(dvBoss06Data, d_mime_b) == 912);
constexpr int DV_B6_BLOCK = 1024;

// The models and textures.
constexpr int DV_B6_MODEL_BODY = 904;
constexpr int DV_B6_MODEL_LAST = 906;
constexpr int DV_B6_MODEL_BELT = 905;
constexpr int DV_B6_MIST_SLOT = 34;
constexpr int DV_B6_HOST_TEXTURES = 5;
extern const char* const dvBoss06Textures[DV_B6_HOST_TEXTURES];

// The attack patterns: 0 jump, 1 dash, 2 spirit attack.
extern const int dv_g_atk_table[8][8];

// The attack modes.
enum { dv6MODE_NONE, dv6MODE_JUMP, dv6MODE_DASH, dv6MODE_SPIRIT, dv6MODE_HOMING, dv6MODE_SUPER };

// The main states (bun0).
enum {
  dv6NULL,
  dv6INIT,
  dv6FIRST_ATTACK,
  dv6MAIN_INIT,
  dv6MAIN,
  dv6RETURN_JUMP_INIT,
  dv6RETURN_JUMP,
  dv6HIT_INIT,
  dv6HIT_PRE_PRE,
  dv6HIT_PRE,
  dv6HIT,
  dv6HIT_WAIT,
  dv6HIT_WAIT2,
  dv6RETURN_INIT,
  dv6RETURN00,
  dv6RETURN01,
  dv6RETURN02,
  dv6GAW_INIT,
  dv6GAW00,
  dv6GAW01,
  dv6FALLING_INIT,
  dv6FALLING,
  dv6DASH_ATTACK_INIT,
  dv6DASH_ATTACK,
  dv6SPIRIT_ATTACK_INIT,
  dv6SPIRIT_ATTACK,
  dv6HOMING_DASH_INIT,
  dv6HOMING_DASH,
  dv6HOMING_ESCAPE_INIT,
  dv6HOMING_ESCAPE,
  dv6HOMING_HIT_INIT,
  dv6HOMING_HIT,
  dv6HOMING_RETURN_INIT,
  dv6HOMING_RETURN,
  dv6SUPER_JUMP_INIT,
  dv6SUPER_JUMP,
  DV_B6_ROWS
};
static_assert(DV_B6_ROWS == 36);

// The sub-states (bun1).
enum {
  dv6SUB_NULL,
  dv6SUB_JUMP00,
  dv6SUB_JUMP01,
  dv6SUB_JUMP02,
  dv6SUB_JUMP03,
  dv6SUB_JUMP04,
  dv6SUB_JUMP05,
  dv6SUB_JUMP06,
  dv6SUB_JUMP07,
  dv6SUB_JUMP08,
  dv6SUB_JUMP09,
  dv6SUB_JUMP10,
  dv6SUB_JUMP11,
  dv6SUB_JUMP12,
  dv6SUB_JUMP13,
  dv6SUB_DASH00,
  dv6SUB_DASH01,
  dv6SUB_DASH02,
  dv6SUB_DASH03,
  dv6SUB_DASH04,
  dv6SUB_DASH05,
  dv6SUB_DASH06,
  dv6SUB_DASH07,
  dv6SUB_DASH08,
  dv6SUB_DASH09,
  dv6SUB_SPIRIT00,
  dv6SUB_SPIRIT01,
  dv6SUB_SPIRIT02,
  dv6SUB_SPIRIT03,
  dv6SUB_SPIRIT04,
  dv6SUB_SPIRIT05,
  dv6SUB_SPIRIT06,
  dv6SUB_SPIRIT07,
  dv6SUB_SPIRIT08,
  dv6SUB_SPIRIT09,
  dv6SUB_HOMING_DASH00,
  dv6SUB_HOMING_DASH01,
  dv6SUB_HOMING_DASH02,
  dv6SUB_HOMING_DASH03,
  dv6SUB_HOMING_DASH04,
  dv6SUB_HOMING_ESCAPE00,
  dv6SUB_HOMING_ESCAPE01,
  dv6SUB_HOMING_ESCAPE02,
  dv6SUB_HOMING_ESCAPE03,
  dv6SUB_HOMING_ESCAPE04,
  dv6SUB_SUPER_JUMP00,
  dv6SUB_SUPER_JUMP12 = dv6SUB_SUPER_JUMP00 + 12,
  dv6SUB_RETURN_JUMP00,
  dv6SUB_RETURN_JUMP01,
  dv6SUB_RETURN_JUMP02,
  dv6SUB_RETURN_JUMP03,
  dv6SUB_HOMING_RETURN00,
  dv6SUB_HOMING_RETURN01,
  dv6SUB_HOMING_RETURN02,
  dv6SUB_HOMING_RETURN03,
  dv6SUB_HOMING_RETURN04,
  DV_B6_SUB_ROWS
};
static_assert(dv6SUB_SUPER_JUMP00 == 45 && DV_B6_SUB_ROWS == 67);

// The mist ball's states (bun0).
enum {
  dv6MB_NULL,
  dv6MB_INIT,
  dv6MB_MAIN,
  dv6MB_ROLL_INIT,
  dv6MB_ROLL,
  dv6MB_ROLL_END,
  dv6MB_DASH_INIT,
  dv6MB_DASH,
  dv6MB_ROLL2_INIT,
  dv6MB_ROLL2,
  dv6MB_ROLL2_END,
  dv6MB_GENKI_INIT,
  dv6MB_GENKI_WAIT,
  dv6MB_GENKI_ATTACK,
  dv6MB_GENKI_BOMB,
  DV_B6_MIST_ROWS
};
static_assert(DV_B6_MIST_ROWS == 15);

namespace dvboss06 {
extern void (*const ObjBoss06Tbl[DV_B6_ROWS])(OBJWORK*);
extern void (*const ObjBoss06SubTbl[DV_B6_SUB_ROWS])(OBJWORK*);
extern void (*const ObjBoss06MistBallTbl[DV_B6_MIST_ROWS])(OBJWORK*);

// The hero's contact: 0 none, 1 the hero touched body or head from outside a
// boosted jump, 2 a boosted jump met the body, 3 the same at a double-hit
// speed (f_2damage 1). fl_head is left set while the head is touched.
int dvHitCheckElePirwen(OBJWORK* objw);
// 2 or 3 starts a hit (step 7), 1 knocks the hero back.
void dvHitCheckPirwenBoss(OBJWORK* objw);

// Helpers shared by the boss's files.
// The route point of the object's route position.
void route_point(OBJWORK* objw, float* p);
float floor_y(OBJWORK* objw);
// posi on the route point at y_off.
void on_floor(OBJWORK* objw);
// rt_spd's route move, x and z on the new route point.
void route_move(OBJWORK* objw);
void body_motion(OBJWORK* objw, int mot, bool ip = true);
void body_motion_next(OBJWORK* objw);
bool body_motion_end(OBJWORK* objw);
int toward_hero(OBJWORK* objw, int spd);
void set_main(OBJWORK* objw, int row);
void set_sub(OBJWORK* objw, int row);
void spawners(OBJWORK* objw, int a, int b, int c, int d);
}  // namespace dvboss06

inline dvBoss06Data* dvBoss06Work(OBJWORK* objw) { return static_cast<dvBoss06Data*>(objw->Work.get()); }

// The boss at half of route 0 with its four floors; null when no slot, block
// or route can be had or a texture result is 0 (then nothing is left). A
// host picture that cannot be read is kept as no texture (-1).
OBJWORK* dvSetBoss06();
void dvBoss06(OBJWORK* objw);
void dvBoss06Sub(OBJWORK* objw);
void dvBoss06AtkPatControl(OBJWORK* objw);
void dvBoss06AtkPatControlInit(OBJWORK* objw);

// The four moving floors at quarters of the route, and their removal.
void dvKuzureYukaSet(OBJWORK* objw);
void dvKuzureYukaDelete();

void dvCalcYPos(OBJWORK* objw);
// The y that puts the higher leg joint at world y 40. A body without a model
// has its legs 280 below its position (above it when upside down).
float dvBossSetLegs(OBJWORK* objw);
void dvMimeControl(OBJWORK* objw);
void dvSetBrakeVal(OBJWORK* objw, int speed, int brake, int acc);
float dvSetMukiRot(OBJWORK* objw, int dir, float step);
float dvSetMukiRot2(OBJWORK* objw, int dir, int distance, float step);
float dvSetMukiRot3(OBJWORK* objw, int speed);
void dvBoss06RandomMichiSet(OBJWORK* objw);
void dvCamControl2(OBJWORK* objw);
void dvPirwenEleCam(OBJWORK* objw);
void dvCamSetNow(OBJWORK* objw);
void dvCamJump(OBJWORK* objw);
void dvCamSpirit(OBJWORK* objw);
// The n-th spawner in pool order, or 0.
OBJWORK* dvJigenSearch(int n);

void dvDrawBoss06(OBJWORK* objw);
void dvDrawEff06(OBJWORK* objw);

// The mist balls: the homing mist on the boss, the dash mist offset ahead in
// the direction of speed, the charged ball of the spirit attack. Null when no
// object is free (the attack then runs without it).
OBJWORK* dvSetBoss06MistBall(OBJWORK* boss, int speed, int offset);
OBJWORK* dvSetBoss06MistBallDash(OBJWORK* boss, int speed, int offset);
OBJWORK* dvSetBoss06MistBallGenkiDama(OBJWORK* boss);
void dvBoss06MistBall(OBJWORK* objw);
// Frees every mist ball; the swarms they own lose their owner.
void dvDeleteMist();
void dvDrawMist(OBJWORK* objw);
void dvDrawMist2(OBJWORK* objw);
void dvDrawMist3(OBJWORK* objw);
void dvDrawEffMist(OBJWORK* objw);
void dvDrawEffMist2(OBJWORK* objw);
