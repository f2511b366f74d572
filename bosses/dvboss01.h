// Boss 1, the metaball creature of stage 21: its work record, its twenty
// balls, the boss's step tables and sub-states, the action scripts with
// their pose tables, and the placement of the head, weak point and nail
// models on the balls.
//
// The boss sits at the world origin (posi and rot stay zero); ball
// positions are world positions; y grows downward and the floor is y = 0.
// Its logic runs once every four frames, in the frame in which the surface
// rebuild starts (bosses/dvmetaball.h): every count here is in such boss
// steps.
#pragma once

#include <cstddef>

#include "platform/vu/libvu0.h"
#include "render/sfxobj.h"
#include "world/objwork.h"

// ---- The surface's records.

// One grid point.
struct dvMetaBlockData {
  FVECTOR pos;     // w not used
  FVECTOR normal;  // unit field direction
  float density;
  int mac_status;  // bit 1 below the threshold, bit 0 at it; 0 above
};
static_assert(sizeof(dvMetaBlockData) == 48);
static_assert(offsetof(dvMetaBlockData, density) == 32 && offsetof(dvMetaBlockData, mac_status) == 36);

// A crossing on a cell edge.
struct dvMetaPos {
  FVECTOR pos, norm;
  int flg;  // 1 when the edge is crossed
};
static_assert(sizeof(dvMetaPos) == 48);
static_assert(offsetof(dvMetaPos, flg) == 32);

// One triangle strip of the surface.
constexpr int DV_STRIP_POINTS = 6;
struct dvMetaStrip {
  FVECTOR pos[DV_STRIP_POINTS];
  FVECTOR norm[DV_STRIP_POINTS];
  int num;  // 3 to 6
};
static_assert(sizeof(dvMetaStrip) == 208);
static_assert(offsetof(dvMetaStrip, norm) == 96 && offsetof(dvMetaStrip, num) == 192);

// What the grid and strip buffers hold.
constexpr int DV_META_GRID_POINTS = 100000;
constexpr int DV_META_STRIPS = 3000;
constexpr int DV_META_BALLS = 20;

// ---- The balls.

// Part roles of the balls.
enum { dvM_PARTS_NONE, dvM_PARTS_HEAD, dvM_PARTS_WEAK, dvM_PARTS_NAIL };

struct dvMetaData {
  FVECTOR dpos;  // drawn position: pos with the wobble fdy added to y
  FVECTOR spd;   // per boss step
  float rr;      // field radius
  float fopt0, fopt1, fopt2;
  int mode;  // behaviour, a row of ObjMetaTbl
  int sub;   // step of the behaviour
  int rt_spd, rt_now;
  int opt0, opt1, opt2;
  int f_parts;
  FVECTOR rot;  // of the part model: x tilt, y heading, z spin
  FVECTOR acc;
  FVECTOR pos;
  float fd, fdy;  // wobble speed and offset, per frame
  FVECTOR opos;
  float p_off;      // a nail's distance from the ball's centre
  float p_off_def;  // its full distance
};
static_assert(sizeof(dvMetaData) == 176);
static_assert(offsetof(dvMetaData, rr) == 32 && offsetof(dvMetaData, mode) == 48 &&
              offsetof(dvMetaData, f_parts) == 76);
static_assert(offsetof(dvMetaData, rot) == 80 && offsetof(dvMetaData, pos) == 112 && offsetof(dvMetaData, fd) == 128);
static_assert(offsetof(dvMetaData, opos) == 144 && offsetof(dvMetaData, p_off_def) == 164);

// ---- The boss's work record.

// Head and weak-point placement modes.
enum {
  dvM_FL_PARTS_OFF,
  dvM_FL_PARTS_NORMAL,
  dvM_FL_PARTS_EXP_INIT,
  dvM_FL_PARTS_EXP,
  dvM_FL_PARTS_RET_INIT,
  dvM_FL_PARTS_RET
};
// Surface draw modes.
enum { dvM_DRAW_NORMAL, dvM_DRAW_TEX, dvM_DRAW_CLEAR };

using dvPoseRow = float[4];

struct dvBoss01Data {
  EEPtr<SFXOBJ> sfx_head, sfx_weak;
  EEPtr<SFXOBJ> sfx_nail[4];
  FVECTOR pos_head, rot_head, pos_weak, rot_weak;
  FVECTOR pos_nail[4], rot_nail[4];
  int hit_damage;
  int hit_max, hit_2nd, hit_3rd;
  int rt_max;  // route 0's length, 20.12
  float fall_g;
  float rt1_round;   // y of route 1's first point: where flung balls stop
  float rt1_c_leng;  // its distance from the origin
  float hit_range;   // the weak point's hit radius
  float r_spd_atk2, r_spd_atk2_max;
  float rot_1st;
  FVECTOR light_col;
  FVECTOR light_vec;
  EEPtr<const dvPoseRow> pose_tbl;
  int fl_jigen[4];  // the arena's first four enemy spawners on or off
  int cam_now, cam_set;
  int fl_parts;
  EEPtr<OBJWORK> p_top;
  int fl_act_end;
  int j_counter, j_counter_max;
  // Not in the record's table: the spawner sets it (30); no state reads it.
  int j_wait;
  int rot_jump_inter, rot_jump_inter_max;
  int cnt_2nd_atk;
  // The developer's boss page; no game behaviour reads them.
  int debug, deb_sub, deb_sub_sub, deb_meta_draw, deb_rottrans, deb_meta_now, deb_act_n, deb_act_set_n, deb_ipad00,
      deb_pad01, deb_pad00;
  int deb_meta_mode;  // dvM_DRAW_*
  int deb_tex;        // texture-table row of the textured modes
  float deb_head_scale, deb_weak_scale;
  FVECTOR meta_pos;
  int meta_i_max, meta_j_max, meta_k_max;
  int meta_num;  // balls that make the surface and are hit-tested
  int meta_size;
  int meta_n_strip, meta_n_poly;
  int meta_action_n;
  int meta_action_p_next, meta_action_p_timer;
  int meta_action_p_opt0, meta_action_p_opt1, meta_action_p_opt2;
  float meta_action_p_fopt0, meta_action_p_fopt1;
  float meta_node;
  float meta_disp;  // iso threshold
  float meta_div_x, meta_div_y, meta_div_z;
  EEPtr<dvMetaBlockData> mb, next_mb;
  EEPtr<dvMetaStrip> ms0, ms1;
  FVECTOR next_meta_pos;
  int next_i;
  int disp_ms;  // the strip buffer shown: 0 ms0, 1 ms1
  int meta_n_strip_ok;
  int meta_draw_now;  // phase of the rebuild, 0 to 3
  EEPtr<dvMetaStrip> next_ms;
  // Not in the record's table: the spawner clears it; the surface is drawn
  // over the GIF path, never through vector unit 1.
  int p_vu1;
  dvMetaData meta[DV_META_BALLS];
};
static_assert(offsetof(dvBoss01Data, pos_head) == 32 && offsetof(dvBoss01Data, hit_damage) == 224);
static_assert(offsetof(dvBoss01Data, light_col) == 272 && offsetof(dvBoss01Data, pose_tbl) == 304);
static_assert(offsetof(dvBoss01Data, fl_act_end) == 340 && offsetof(dvBoss01Data, j_wait) == 352);
static_assert(offsetof(dvBoss01Data, deb_meta_mode) == 412 && offsetof(dvBoss01Data, meta_pos) == 432);
static_assert(offsetof(dvBoss01Data, meta_action_n) == 476 && offsetof(dvBoss01Data, mb) == 528);
static_assert(offsetof(dvBoss01Data, next_meta_pos) == 544 && offsetof(dvBoss01Data, p_vu1) == 580);
static_assert(offsetof(dvBoss01Data, meta) == 592);
static_assert(sizeof(dvBoss01Data) == 4112);
constexpr int DV_BOSS01_BLOCK = 8192;
static_assert(sizeof(dvBoss01Data) <= DV_BOSS01_BLOCK);

inline dvBoss01Data* dvBoss01Work(OBJWORK* objw) { return static_cast<dvBoss01Data*>(objw->Work.get()); }

// ---- Steps and sub-states.

enum { dv1NULL, dv1INIT, dv1MAIN };

enum {
  dvMSUB_NULL,
  dvMSUB_POSE_INIT,
  dvMSUB_POSE,
  dvMSUB_POSE_END,
  dvMSUB_BATTERY_INIT_PRE,
  dvMSUB_BATTERY_INIT,
  dvMSUB_BATTERY,
  dvMSUB_BATTERY_END,
  dvMSUB_JUMP_INIT,
  dvMSUB_JUMP_UP,
  dvMSUB_JUMP_TOP,
  dvMSUB_JUMP_DOWN,
  dvMSUB_JUMP_WAIT,
  dvMSUB_JUMP_END,
  dvMSUB_HIT_INIT,
  dvMSUB_HIT,
  dvMSUB_HIT_END,
  dvMSUB_ANGER_1ST,
  dvMSUB_ANGER_1ST_WAIT,
  dvMSUB_2ND_POSE,
  dvMSUB_2ND_ATK,
  dvMSUB_2ND_ATK2,
  dvMSUB_2ND_ATK3,
  dvMSUB_HIT2_INIT,
  dvMSUB_HIT2,
  dvMSUB_HIT2_END,
  dvMSUB_ANGER_LAST,
  dvMSUB_ANGER_LAST_WAIT,
  dvMSUB_LAST_POSE,
  dvMSUB_LAST_ATK,
  dvMSUB_LAST_ATK2,
  dvMSUB_LAST_ATK3,
  dvMSUB_EXPL_INIT,
  dvMSUB_EXPL_WAIT,
  dvMSUB_EXPL,
  dvMSUB_EXPL_END,
  DV_MSUB_ROWS
};
static_assert(DV_MSUB_ROWS == 36);

extern void (*const ObjBoss01Tbl[3])(OBJWORK*);
extern void (*const ObjBoss01SubTbl[DV_MSUB_ROWS])(OBJWORK*);
extern void (*const ConHeadWeakTbl[3])(OBJWORK*);

// The host pictures whose loading gates the spawn.
extern const char* const dvBoss01TestTextures[3];
// Main buffer the surface takes: the grid and the two strip buffers.
constexpr int DV_META_MB_BYTES = DV_META_GRID_POINTS * static_cast<int>(sizeof(dvMetaBlockData));
constexpr int DV_META_MS_BYTES = DV_META_STRIPS * static_cast<int>(sizeof(dvMetaStrip));
static_assert(DV_META_MB_BYTES == 4800000 && DV_META_MS_BYTES == 624000);

// The spawner: the boss, or null when none was made (no slot or block, a
// texture gate of 0, too little main buffer).
OBJWORK* dvSetBoss01();
void dvSetMetaBall(OBJWORK* objw);
void dvBoss01(OBJWORK* objw);
void dvBoss01Null(OBJWORK* objw);
void dvBoss01Init(OBJWORK* objw);
void dvBoss01Main(OBJWORK* objw);
void dvModelControl(OBJWORK* objw);
void dvControlHeadWeak(OBJWORK* objw);
void dvPirwenRtCheck(OBJWORK* objw);
void dvJigenControl01(OBJWORK* objw);
void dvDrawBoss01(OBJWORK* objw);
void dvDrawMir01(OBJWORK* objw);
void dvDrawEff01(OBJWORK* objw);
// The hero's heading seen from the centre, and that turned by a quarter
// and off (wrapped).
float dvVecRotPirwen();
float dvVecRotPirwenRe(float off);
// An angle brought back into [-pi, pi] by one turn.
float dvMetaWrap(float a);
// pos turned about the vertical axis through the origin by angle.
void dvMetaTurnY(float* pos, float angle);
// The matrix of a part model's orientation: turned about z, then x, then y.
void dvMetaPartMatrix(FMATRIX m, const float* rot);

// ---- Action scripts and poses.

// One script row.
struct dvMETA_ACTION {
  int mode;  // the row's own number
  int next;  // the row started when the timer runs out
  int time;  // boss steps before next starts; 0: it does not advance
  int opt0, opt1, opt2;
  float fopt0, fopt1;
  int meta_mode[DV_META_BALLS];  // new behaviour per ball; 0 keeps it
};
static_assert(sizeof(dvMETA_ACTION) == 112);

enum {
  dvM_ACT_NULL,
  dvM_ACT_DEF,
  dvM_ACT_DEF_POSE,
  dvM_ACT_DEF_POSE01,
  dvM_ACT_DEF_POSE10,
  dvM_ACT_BAT_POSE00,
  dvM_ACT_BAT_POSE01,
  dvM_ACT_2ND_POSE00,
  dvM_ACT_2ND_POSE01,
  dvM_ACT_2ND_POSE02,
  dvM_ACT_2ND_POSE03,
  dvM_ACT_2ND_POSE04,
  dvM_ACT_2ND_POSE05,
  dvM_ACT_2ND_POSE06,
  dvM_ACT_2ND_POSE07,
  dvM_ACT_2ND_POSE08,
  dvM_ACT_BAT_FIRE00,
  dvM_ACT_BAT_FIRE01,
  dvM_ACT_ROTYJONE,
  dvM_ACT_EXP00,
  dvM_ACT_EXP01,
  dvM_ACT_RET_SEL,
  dvM_ACT_EXP10,
  dvM_ACT_EXP11,
  dvM_ACT_EXP20,
  dvM_ACT_EXP21,
  dvM_ACT_EXP22,
  dvM_ACT_RET00,
  dvM_ACT_RET01,
  dvM_ACT_RET02,
  dvM_ACT_RET03,
  dvM_ACT_RET04,
  dvM_ACT_RET05,
  dvM_ACT_RET06,
  dvM_ACT_RET07,
  dvM_ACT_RET08,
  dvM_ACT_RET09,
  dvM_ACT_RET0A,
  dvM_ACT_RET10,
  dvM_ACT_RET11,
  dvM_ACT_RET12,
  dvM_ACT_RET13,
  dvM_ACT_RET14,
  dvM_ACT_RET15,
  dvM_ACT_RET16,
  dvM_ACT_RET17,
  dvM_ACT_RET18,
  dvM_ACT_RET19,
  dvM_ACT_RET1A,
  dvM_ACT_RET1B,
  dvM_ACT_ANGER00,
  dvM_ACT_ANGER01,
  dvM_ACT_ANGER02,
  dvM_ACT_ANGER03,
  dvM_ACT_ANGER04,
  dvM_ACT_ANGER05,
  dvM_ACT_ANGER06,
  dvM_ACT_ANGER10,
  dvM_ACT_ANGER11,
  dvM_ACT_ANGER12,
  dvM_ACT_ANGER13,
  dvM_ACT_ANGER14,
  dvM_ACT_ANGER15,
  dvM_ACT_ANGER16,
  DV_META_ACTIONS
};
static_assert(DV_META_ACTIONS == 64);

extern const dvMETA_ACTION dv_g_meta_action[DV_META_ACTIONS];

// The eight pose tables, ten rows each, one after the other in one block; a
// pose reads twenty rows, so balls 10 to 19 take the next table's.
constexpr int DV_POSE_ROWS = 10;
constexpr int DV_POSE_TABLES = 8;
extern const float dv_g_pose_block[DV_POSE_TABLES * DV_POSE_ROWS][4];
inline const dvPoseRow* const dv_g_def_pose = &dv_g_pose_block[0];
inline const dvPoseRow* const dv_g_def_j_pose00 = &dv_g_pose_block[10];
inline const dvPoseRow* const dv_g_def_j_pose01 = &dv_g_pose_block[20];
inline const dvPoseRow* const dv_g_def_j_pose02 = &dv_g_pose_block[30];
inline const dvPoseRow* const dv_g_bat_pose = &dv_g_pose_block[40];
inline const dvPoseRow* const dv_g_atk2nd_pose = &dv_g_pose_block[50];
inline const dvPoseRow* const dv_g_atklast_pose = &dv_g_pose_block[60];
inline const dvPoseRow* const dv_g_anger_pose = &dv_g_pose_block[70];

// Starts script row next: clears fl_act_end, copies the row's timer,
// successor and parameters, and hands each ball the row's non-zero mode from
// its first step. A row outside the table starts nothing.
void dvSetActParam(OBJWORK* objw, int next);
// The developer page's script player.
void dvActSet(OBJWORK* objw, int mode);
