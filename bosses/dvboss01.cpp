#include "bosses/dvboss01.h"

#include <cmath>
#include <cstring>

#include "bosses/dvgbl.h"
#include "bosses/dvgeom.h"
#include "bosses/dvmeta.h"
#include "bosses/dvmetaball.h"
#include "effects/fire/cvfire.h"
#include "render/sfxmot.h"
#include "stage/ugsub.h"
#include "stage/ugzif.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "world/route.h"

namespace {

constexpr float kPi = 3.141592f;
constexpr float kPi2 = 6.283184f;
constexpr float kQuarter = 1.570796f;
constexpr float kSixth = 1.047197f;
constexpr float kThird = 2.094395f;

constexpr int kModelHead = 908;
constexpr int kModelNail = 909;
constexpr int kModelWeak = 910;
constexpr int kSpawnerType = 0x1000;

// Head motions.
constexpr int kHeadMove = 1;
constexpr int kHeadStill = 2;

float wrap(float a) { return dvMetaWrap(a); }

dvBoss01Data* work(OBJWORK* objw) { return dvBoss01Work(objw); }

// The heading of (x, 0, z) seen from the centre.
float heading_xz(const float* p) {
  FVECTOR v = {p[0], 0.0f, p[2], 0.0f};
  return dvVec2RotY(v);
}

// out = M(rot) (0, 0, -off) + base + pos.
void place_on_ball(float* out, const float* rot, float off, const float* base, const float* pos) {
  FMATRIX m;
  dvMetaPartMatrix(m, rot);
  FVECTOR v = {0.0f, 0.0f, -off, 1.0f}, r;
  sceVu0ApplyMatrix(r, m, v);
  for (int c = 0; c < 3; ++c) out[c] = r[c] + base[c] + pos[c];
  out[3] = 1.0f;
}

void copy4(float* to, const float* from) { std::memcpy(to, from, 4 * sizeof(float)); }

// *Waits*: true while no behaviour has reported the script's work done.
bool waiting(const dvBoss01Data* w) { return w->fl_act_end != 1; }

// *Face the hero*: the pose's heading toward the hero, turned by off.
void face_hero(dvBoss01Data* w, float off) {
  w->rot_1st = dvVecRotPirwenRe(off);
  w->meta_action_p_fopt0 = w->rot_1st;
}

// A pose script: row r into pose table, n steps, timed to end with it.
void start_pose(OBJWORK* objw, const dvPoseRow* table, int r, int n) {
  dvBoss01Data* w = work(objw);
  w->pose_tbl = table;
  dvSetActParam(objw, r);
  w->meta_action_p_opt0 = n;
  w->meta_action_p_timer = n;
}

void set_spacing(dvBoss01Data* w, float s) { w->meta_div_x = w->meta_div_y = w->meta_div_z = s; }

void arms_tilt(dvBoss01Data* w, float x) {
  for (int i = 2; i <= 4; ++i) w->meta[i].rot[0] = x;
}

void head_motion(dvBoss01Data* w, int act) { SetActIp(w->sfx_head, act); }

// Releases what a spawn that does not go on has taken.
void abandon(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  EraseSfxObject(w->sfx_head);
  EraseSfxObject(w->sfx_weak);
  for (const EEPtr<SFXOBJ>& n : w->sfx_nail) EraseSfxObject(n);
  dvDeleteObjwork(objw);
}

// ---- Sub-states.

void SubNull(OBJWORK*) {}

void SubDefPoseInit(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  for (int i = 2; i <= 5; ++i) w->meta[i].rot[0] = 0.314f;
  w->cam_set = 0;
  w->pose_tbl = dv_g_def_pose;
  dvSetActParam(objw, dvM_ACT_DEF_POSE);
  face_hero(w, 0.0f);
  w->meta_action_p_fopt1 = 0.0f;
  w->meta_action_p_opt0 = 10;
  w->meta_action_p_timer = 10;
  objw->bun1 = dvMSUB_POSE;
}

void SubDefPose(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  if (waiting(w)) return;
  w->fl_parts = dvM_FL_PARTS_NORMAL;
  w->fl_jigen[0] = w->fl_jigen[1] = 1;
  objw->bun1 = dvMSUB_BATTERY_INIT_PRE;
}

void SubDefPoseEnd(OBJWORK* objw) { objw->bun1 = dvMSUB_BATTERY_INIT_PRE; }

void SubBatteryInitPre(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  w->fl_parts = dvM_FL_PARTS_NORMAL;
  start_pose(objw, dv_g_bat_pose, dvM_ACT_DEF_POSE, 10);
  face_hero(w, 0.0f);
  w->meta_action_p_fopt1 = 0.0f;
  w->cam_set = 1;
  objw->bun1 = dvMSUB_BATTERY_INIT;
}

void SubBatteryInit(OBJWORK* objw) {
  if (waiting(work(objw))) return;
  dvSetActParam(objw, dvM_ACT_BAT_FIRE00);
  objw->bun1 = dvMSUB_BATTERY;
}

void SubBattery(OBJWORK* objw) {
  if (waiting(work(objw))) return;
  objw->bun1 = dvMSUB_BATTERY_END;
}

void SubBatteryEnd(OBJWORK* objw) { objw->bun1 = dvMSUB_JUMP_INIT; }

void SubJumpInit(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  w->j_counter = 0;
  w->rot_jump_inter = 0;
  w->cam_set = 2;
  objw->bun1 = dvMSUB_JUMP_UP;
}

void SubJumpUp(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  static const dvPoseRow* const jumps[3] = {dv_g_def_j_pose00, dv_g_def_j_pose01, dv_g_def_j_pose02};
  w->pose_tbl = jumps[dvGetRand() % 3];
  dvSetActParam(objw, dvM_ACT_DEF_POSE);
  if (w->rot_jump_inter > w->rot_jump_inter_max) w->rot_1st += (dvGetRand() % 2 == 0) ? -0.015708f : 0.015708f;
  w->meta_action_p_fopt0 = w->rot_1st;
  w->meta_action_p_fopt1 = -50.0f;
  w->meta_action_p_opt0 = w->meta_action_p_timer = 15;
  objw->bun1 = dvMSUB_JUMP_TOP;
}

void SubJumpTop(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  float& tilt = w->meta[0].rot[0];
  if (tilt < 0.2f) tilt = wrap(tilt + 0.0628318f);
  if (waiting(w)) return;
  const bool last = w->j_counter >= w->j_counter_max - 1;
  if (last) {
    w->pose_tbl = dv_g_bat_pose;
  } else {
    w->pose_tbl = (dvGetRand() % 2 == 1) ? dv_g_bat_pose : dv_g_def_pose;
  }
  dvSetActParam(objw, dvM_ACT_BAT_POSE00);
  if (last) {
    face_hero(w, 0.0f);
  } else {
    w->meta_action_p_fopt0 = w->rot_1st;
  }
  w->meta_action_p_fopt1 = 0.0f;
  w->meta_action_p_opt0 = w->meta_action_p_timer = 15;
  objw->bun1 = dvMSUB_JUMP_DOWN;
}

void SubJumpDown(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  if (waiting(w)) return;
  w->j_counter += 1;
  objw->bun1 = w->j_counter < w->j_counter_max ? dvMSUB_JUMP_UP : dvMSUB_BATTERY_INIT;
}

void SubJumpWait(OBJWORK* objw) {
  if (objw->reg0-- == 0) objw->bun1 = dvMSUB_JUMP_END;
}

void SubJumpEnd(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  objw->bun1 = w->j_counter >= w->j_counter_max ? dvMSUB_BATTERY_INIT : dvMSUB_JUMP_UP;
}

void SubHitInit(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  set_spacing(w, 50.0f);
  w->cam_set = 3;
  dvSetActParam(objw, dvM_ACT_EXP00);
  cvSetBosshitA(w->pos_weak);
  objw->reg0 = 90;
  w->hit_damage += 1;
  objw->bun1 = dvMSUB_HIT;
}

void SubHit(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  if (objw->reg0-- <= 0) w->cam_set = 4;
  if (waiting(w)) return;
  objw->bun1 = dvMSUB_HIT_END;
}

void SubHitEnd(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  set_spacing(w, 40.0f);
  objw->bun1 = w->hit_damage >= w->hit_2nd ? dvMSUB_ANGER_1ST : dvMSUB_BATTERY_INIT_PRE;
}

void SubAnger1st(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  arms_tilt(w, -0.25f);
  set_spacing(w, 50.0f);
  w->fl_jigen[0] = w->fl_jigen[1] = 0;
  dvDeleteZakoCmn();
  dvSetActParam(objw, dvM_ACT_ANGER00);
  w->cam_set = 6;
  objw->bun1 = dvMSUB_ANGER_1ST_WAIT;
}

void SubAnger1stWait(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  if (waiting(w)) return;
  w->cnt_2nd_atk = 0;
  objw->bun1 = dvMSUB_2ND_POSE;
}

void Sub2ndPose(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  arms_tilt(w, -0.5f);
  w->fl_parts = dvM_FL_PARTS_EXP_INIT;
  start_pose(objw, dv_g_atk2nd_pose, dvM_ACT_2ND_POSE00, 20);
  w->cnt_2nd_atk += 1;
  w->r_spd_atk2 = 0.0f;
  if (w->cnt_2nd_atk < 2) {
    w->r_spd_atk2_max = 0.01f;
    face_hero(w, -kSixth);
  } else {
    w->r_spd_atk2_max = -0.023f;
    face_hero(w, kSixth);
  }
  w->cam_set = 8;
  objw->bun1 = dvMSUB_2ND_ATK;
}

// Rows 20 and 29.
void Sub2ndAttack(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  if (waiting(w)) return;
  w->cam_set = 9;
  w->fl_jigen[2] = w->fl_jigen[3] = 1;
  objw->bun1 += 1;
}

// Rows 22 and 31: the sweep.
void Sub2ndAttack3(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  for (int i = 0; i < 10; ++i) w->meta[i].fopt0 = w->r_spd_atk2;
  if (w->r_spd_atk2_max >= 0.0f) {
    if (w->r_spd_atk2 < w->r_spd_atk2_max) w->r_spd_atk2 += 0.0004f;
  } else if (w->r_spd_atk2 > w->r_spd_atk2_max) {
    w->r_spd_atk2 -= 0.0004f;
  }
  if (objw->reg0-- == 0) {
    if (objw->reg1) {
      head_motion(w, kHeadStill);
      objw->reg0 = 30;
      objw->reg1 = 0;
    } else {
      head_motion(w, kHeadMove);
      objw->reg0 = 60;
      objw->reg1 = 1;
    }
  }
  if (objw->reg1) w->meta[0].rot[1] = dvReviseRot(w->meta[0].rot[1], dvVecRotPirwen(), 0.104720f);
  for (int i = 2; i <= 4; ++i) {
    const float* q = w->meta[i].pos;
    FVECTOR p = {q[0], 0.0f, q[2], 1.0f};
    sceVu0Normalize(p, p);
    sceVu0ScaleVectorXYZ(p, p, 290.0f);
    p[1] = -30.0f;
    dvHitCheckPirwenMe(p, 20.0f);
  }
}

// Rows 21 and 30: the arms rise, then the sweep starts.
void Sub2ndAttack2(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  Sub2ndAttack3(objw);
  bool up = true;
  for (int i = 2; i <= 4; ++i) {
    float& x = w->meta[i].rot[0];
    if (x < 0.2f) x = wrap(x + 0.104720f);
    up = up && x >= 0.2f;
  }
  if (!up) return;
  const bool second = objw->bun1 < dvMSUB_ANGER_LAST;
  dvSetActParam(objw, second ? dvM_ACT_2ND_POSE03 : dvM_ACT_2ND_POSE06);
  w->meta_action_p_fopt0 = w->r_spd_atk2;
  head_motion(w, kHeadStill);
  objw->reg0 = 30;
  objw->reg1 = 0;
  // The weak ball out from the centre, turned away from the hero's side.
  float* weak = w->meta[1].pos;
  weak[0] = second ? -100.0f : -140.0f;
  float turned[4];
  copy4(turned, weak);
  dvMetaTurnY(turned, w->rot_1st);
  float angle = w->rot_1st;
  if (std::fabs(wrap(heading_xz(turned) - dvVecRotPirwen())) < kSixth)
    angle = wrap(w->cnt_2nd_atk == 2 ? w->rot_1st - kThird : w->rot_1st + kThird);
  dvMetaTurnY(weak, angle);
  objw->bun1 += 1;
}

void SubHit2Init(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  w->hit_damage += 1;
  if (w->hit_damage < w->hit_max) {
    cvSetBosshitA(w->pos_weak);
    dvSetActParam(objw, dvM_ACT_EXP00);
    objw->bun1 = dvMSUB_HIT2;
  } else {
    objw->bun1 = dvMSUB_EXPL_INIT;
  }
}

void SubHit2(OBJWORK* objw) {
  if (waiting(work(objw))) return;
  dvSetActParam(objw, dvM_ACT_RET_SEL);
  objw->bun1 = dvMSUB_HIT2_END;
}

void SubHit2End(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  objw->bun1 = w->hit_damage < w->hit_3rd ? dvMSUB_2ND_POSE : dvMSUB_ANGER_LAST;
}

void SubAngerLast(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  arms_tilt(w, -0.5f);
  w->fl_parts = dvM_FL_PARTS_EXP_INIT;
  w->fl_jigen[0] = w->fl_jigen[1] = 0;
  w->cam_set = 10;
  dvSetActParam(objw, dvM_ACT_ANGER10);
  objw->bun1 = dvMSUB_ANGER_LAST_WAIT;
}

void SubAngerLastWait(OBJWORK* objw) {
  if (waiting(work(objw))) return;
  objw->bun1 = dvMSUB_LAST_POSE;
}

void SubLastPose(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  start_pose(objw, dv_g_atklast_pose, dvM_ACT_2ND_POSE00, 20);
  face_hero(w, -kSixth);
  w->r_spd_atk2 = 0.0f;
  w->r_spd_atk2_max = 0.04f;
  objw->bun1 = dvMSUB_LAST_ATK;
}

void SubExplosionInit(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  w->cam_set = 11;
  dvSetActParam(objw, dvM_ACT_EXP10);
  objw->reg0 = 75;
  objw->reg1 = 0;
  objw->bun1 = dvMSUB_EXPL_WAIT;
}

void SubExplosionWait(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  if (objw->reg0-- != 0) return;
  w->cam_set = 12;
  dvSetActParam(objw, dvM_ACT_EXP00);
  objw->bun1 = dvMSUB_EXPL;
}

void SubExplosion(OBJWORK* objw) {
  if (objw->reg0++ % 100 == 0) cvSetExplosion(-1, objw->posi);
}

void SubExplosionEnd(OBJWORK*) {}

// ---- Head and weak point.

void dvConHeadWeakSub00(OBJWORK*) {}

void place_head_weak(OBJWORK* objw, bool turn_head) {
  dvBoss01Data* w = work(objw);
  dvMetaData& head = w->meta[0];
  dvMetaData& weak = w->meta[1];
  if (turn_head) head.rot[1] = heading_xz(head.pos);
  place_on_ball(w->pos_head, head.rot, 30.0f, objw->posi, head.pos);
  copy4(w->rot_head, head.rot);
  weak.rot[1] = heading_xz(weak.pos);
  place_on_ball(w->pos_weak, weak.rot, 60.0f, objw->posi, weak.pos);
  copy4(w->rot_weak, weak.rot);
}

void dvConHeadWeakSub01(OBJWORK* objw) { place_head_weak(objw, true); }
void dvConHeadWeakSub02(OBJWORK* objw) { place_head_weak(objw, false); }

}  // namespace

void (*const ObjBoss01Tbl[3])(OBJWORK*) = {dvBoss01Null, dvBoss01Init, dvBoss01Main};

void (*const ObjBoss01SubTbl[DV_MSUB_ROWS])(OBJWORK*) = {
    SubNull,            // dvMSUB_NULL
    SubDefPoseInit,     // dvMSUB_POSE_INIT
    SubDefPose,         // dvMSUB_POSE
    SubDefPoseEnd,      // dvMSUB_POSE_END
    SubBatteryInitPre,  // dvMSUB_BATTERY_INIT_PRE
    SubBatteryInit,     // dvMSUB_BATTERY_INIT
    SubBattery,         // dvMSUB_BATTERY
    SubBatteryEnd,      // dvMSUB_BATTERY_END
    SubJumpInit,        // dvMSUB_JUMP_INIT
    SubJumpUp,          // dvMSUB_JUMP_UP
    SubJumpTop,         // dvMSUB_JUMP_TOP
    SubJumpDown,        // dvMSUB_JUMP_DOWN
    SubJumpWait,        // dvMSUB_JUMP_WAIT
    SubJumpEnd,         // dvMSUB_JUMP_END
    SubHitInit,         // dvMSUB_HIT_INIT
    SubHit,             // dvMSUB_HIT
    SubHitEnd,          // dvMSUB_HIT_END
    SubAnger1st,        // dvMSUB_ANGER_1ST
    SubAnger1stWait,    // dvMSUB_ANGER_1ST_WAIT
    Sub2ndPose,         // dvMSUB_2ND_POSE
    Sub2ndAttack,       // dvMSUB_2ND_ATK
    Sub2ndAttack2,      // dvMSUB_2ND_ATK2
    Sub2ndAttack3,      // dvMSUB_2ND_ATK3
    SubHit2Init,        // dvMSUB_HIT2_INIT
    SubHit2,            // dvMSUB_HIT2
    SubHit2End,         // dvMSUB_HIT2_END
    SubAngerLast,       // dvMSUB_ANGER_LAST
    SubAngerLastWait,   // dvMSUB_ANGER_LAST_WAIT
    SubLastPose,        // dvMSUB_LAST_POSE
    Sub2ndAttack,       // dvMSUB_LAST_ATK
    Sub2ndAttack2,      // dvMSUB_LAST_ATK2
    Sub2ndAttack3,      // dvMSUB_LAST_ATK3
    SubExplosionInit,   // dvMSUB_EXPL_INIT
    SubExplosionWait,   // dvMSUB_EXPL_WAIT
    SubExplosion,       // dvMSUB_EXPL
    SubExplosionEnd,    // dvMSUB_EXPL_END
};

void (*const ConHeadWeakTbl[3])(OBJWORK*) = {dvConHeadWeakSub00, dvConHeadWeakSub01, dvConHeadWeakSub02};

const char* const dvBoss01TestTextures[3] = {"host0:debugdata/test1.gim", "host0:debugdata/test2.gim",
                                             "host0:debugdata/test3.gim"};

// ---- Spawn.

OBJWORK* dvSetBoss01() {
  OBJWORK* objw = dvGetObjworkMem(DV_BOSS01_BLOCK);
  if (objw == nullptr) return nullptr;
  dvBoss01Data* w = work(objw);

  w->sfx_head = GetSfxObjectData(kModelHead);
  SetObjClipFlag(w->sfx_head, 0);
  SetActIp(w->sfx_head, 1);
  w->sfx_weak = GetSfxObjectData(kModelWeak);
  SetObjClipFlag(w->sfx_weak, 0);
  SetActIp(w->sfx_weak, 2);
  for (EEPtr<SFXOBJ>& n : w->sfx_nail) {
    n = GetSfxObjectData(kModelNail);
    SetObjClipFlag(n, 0);
    SetActIp(n, 1);
  }

  for (const char* name : dvBoss01TestTextures) {
    if (dvLoadTexture(const_cast<char*>(name)) == 0) {
      abandon(objw);
      return nullptr;
    }
  }

  // The grid and both strip buffers, or no boss.
  const u32 need = static_cast<u32>(DV_META_MB_BYTES) + 2u * static_cast<u32>(DV_META_MS_BYTES);
  if (buffstartptr > MAIN_BUFF_END || MAIN_BUFF_END - 1 - buffstartptr < need) {
    abandon(objw);
    return nullptr;
  }
  w->mb = ee_ptr<dvMetaBlockData>(getBuff(1, DV_META_MB_BYTES, nullptr, nullptr));
  w->ms0 = ee_ptr<dvMetaStrip>(getBuff(1, DV_META_MS_BYTES, nullptr, nullptr));
  w->ms1 = ee_ptr<dvMetaStrip>(getBuff(1, DV_META_MS_BYTES, nullptr, nullptr));

  objw->stat0 = DV_FAMILY;
  objw->stat1 = dvBOSS_01;
  objw->bun0 = dv1INIT;
  w->hit_damage = 0;
  w->fall_g = 0.4f;

  // Route 1's first point: the height where flung balls stop.
  FVECTOR p = {0.0f, 0.0f, 0.0f, 1.0f};
  SetRouteNo(&objw->rtw, 1);
  SetMichinori(&objw->rtw, 0);
  MichiPosi(&objw->rtw, p);
  w->rt1_round = p[1];
  w->rt1_c_leng = std::sqrt(p[0] * p[0] + p[2] * p[2]);
  SetRouteNo(&objw->rtw, 0);
  ROUTE* arena = GetMichiAdrs(0);
  w->rt_max = arena ? GetRouteLength(arena) * 4096 : 0;
  SetMichinori(&objw->rtw, w->rt_max / 2);

  const FVECTOR meta_pos = {0.0f, -100.0f, 0.0f, 1.0f};
  copy4(w->meta_pos, meta_pos);
  w->meta_node = 200.0f;
  w->meta_disp = 0.75f;
  w->meta_num = 10;
  w->meta_size = 60;
  set_spacing(w, 40.0f);
  const FVECTOR col = {0.2f, 0.2f, 0.6f, 0.0f}, lvec = {1.5f, -1.5f, 0.5f, 0.0f};
  copy4(w->light_col, col);
  copy4(w->light_vec, lvec);
  w->deb_head_scale = 1.5f;
  w->deb_weak_scale = 1.25f;
  w->deb_meta_mode = dvM_DRAW_TEX;
  w->deb_tex = 13;
  w->hit_range = 80.0f;
  w->fl_parts = dvM_FL_PARTS_NORMAL;
  w->r_spd_atk2 = 0.00785398f;
  w->j_wait = 30;
  w->j_counter_max = 5;
  w->rot_jump_inter_max = 40;
  w->hit_2nd = 3;
  w->hit_3rd = 5;
  w->hit_max = 6;
  w->rot_1st = 0.0f;
  w->p_vu1 = 0;

  dvDeleteZakoCmn();
  dvSetMetaBall(objw);
  return objw;
}

void dvSetMetaBall(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  for (dvMetaData& m : w->meta) {
    m.mode = 0;
    m.pos[0] = m.pos[1] = m.pos[2] = 0.0f;
    m.spd[1] = static_cast<float>(2 + dvGetRand() % 3);
    m.rr = 140.0f;
  }
  w->meta[0].rr = 120.0f;
  w->meta[0].pos[1] = -200.0f;
  w->meta[0].f_parts = dvM_PARTS_HEAD;
  w->meta[1].f_parts = dvM_PARTS_WEAK;
  for (int i = 2; i <= 5; ++i) {
    w->meta[i].p_off = w->meta[i].p_off_def = 60.0f;
    w->meta[i].f_parts = dvM_PARTS_NAIL;
  }
}

// ---- Steps.

void dvBoss01(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  if (w->meta_draw_now == 0 && objw->bun0 >= 0 && objw->bun0 < 3) ObjBoss01Tbl[objw->bun0](objw);
  for (int i = 0; i < 10; ++i) {
    dvMetaData& m = w->meta[i];
    m.fdy += m.fd;
    m.fd += 0.05f;
    if (m.fdy >= 0.0f) m.fd = -(0.1f + static_cast<float>(dvGetRand() % 1000) / 1000.0f);
    m.dpos[0] = m.pos[0];
    m.dpos[1] = m.pos[1] + m.fdy;
    m.dpos[2] = m.pos[2];
    m.dpos[3] = 1.0f;
  }
  dvDrawMetaSubSub(objw);
}

void dvBoss01Null(OBJWORK*) {}

void dvBoss01Init(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  objw->bun0 = dv1MAIN;
  objw->Draw = dvDrawBoss01;
  objw->DrMir = dvDrawMir01;
  objw->DrEff = dvDrawEff01;
  std::memset(objw->posi, 0, sizeof objw->posi);
  std::memset(objw->rot, 0, sizeof objw->rot);
  objw->spd[1] = 10.0f;
  // The spawn's script row, with every ball's mode taken from it.
  const int n = w->meta_action_n;
  dvSetActParam(objw, n);
  if (n >= 0 && n < DV_META_ACTIONS) {
    for (int i = 0; i < DV_META_BALLS; ++i) {
      w->meta[i].mode = dv_g_meta_action[n].meta_mode[i];
      w->meta[i].sub = 0;
    }
  }
  head_motion(w, kHeadMove);
  objw->bun1 = dvMSUB_POSE_INIT;
}

void dvBoss01Main(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  if (objw->bun1 >= 0 && objw->bun1 < DV_MSUB_ROWS) ObjBoss01SubTbl[objw->bun1](objw);
  dvPirwenRtCheck(objw);
  const int n = w->meta_action_n;
  for (dvMetaData& m : w->meta) dvMeta(objw, &m);
  if (w->meta_action_p_timer != 0 && --w->meta_action_p_timer == 0 && n >= 0 && n < DV_META_ACTIONS)
    dvSetActParam(objw, dv_g_meta_action[n].next);
  dvModelControl(objw);
  if (dvHitCheckBalloonCmn2(w->pos_weak, w->hit_range))
    objw->bun1 = objw->bun1 < dvMSUB_ANGER_1ST ? dvMSUB_HIT_INIT : dvMSUB_HIT2_INIT;
  for (int i = 0; i < 10; ++i) dvHitCheckBalloonCmn2(w->meta[i].pos, w->meta[i].rr * 0.7f);
  dvCamControl3(objw, w->cam_set, &w->cam_now);
  dvJigenControl01(objw);
}

void dvModelControl(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  for (int i = 2; i <= 5; ++i) w->meta[i].rot[1] = heading_xz(w->meta[i].pos);
  dvControlHeadWeak(objw);
  for (int n = 0; n < 4; ++n) {
    const dvMetaData& m = w->meta[2 + n];
    place_on_ball(w->pos_nail[n], m.rot, m.p_off, objw->posi, m.pos);
    copy4(w->rot_nail[n], m.rot);
  }
}

void dvControlHeadWeak(OBJWORK* objw) {
  const int mode = work(objw)->fl_parts;
  if (mode >= 0 && mode < 3) ConHeadWeakTbl[mode](objw);
}

void dvPirwenRtCheck(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  const OBJWORK* h = GameGbl.pirwen;
  if (h == nullptr) return;
  const float dot = h->posi[0] * w->pos_weak[0] + h->posi[1] * w->pos_weak[1] + h->posi[2] * w->pos_weak[2];
  if (dot < 0.0f) {
    w->rot_jump_inter = 0;
  } else {
    w->rot_jump_inter += 1;
  }
}

void dvJigenControl01(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  int next = 0;
  for (const int on : w->fl_jigen) {
    OBJWORK* s = UgGetOBJWORKD(3, kSpawnerType, next, &next);
    if (s == nullptr) return;
    if (on) {
      UgSetZBorn(s);
    } else {
      UgSetZRest(s);
    }
  }
}

void dvDrawBoss01(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  if (w->fl_parts != 0) {
    dvDrawModel(objw, w->sfx_head, w->pos_head, w->rot_head, w->deb_head_scale);
    dvDrawModel(objw, w->sfx_weak, w->pos_weak, w->rot_weak, w->deb_weak_scale);
  }
  for (int n = 0; n < 4; ++n) dvDrawModel(objw, w->sfx_nail[n], w->pos_nail[n], w->rot_nail[n], 1.0f);
}

void dvDrawMir01(OBJWORK*) {}

void dvDrawEff01(OBJWORK* objw) {
  dvBoss01Data* w = work(objw);
  UgPrint(6, 30, 1, scr_p[6], const_cast<char*>("St : %d"), w->meta_n_strip);
  UgPrint(6, 30, 2, scr_p[6], const_cast<char*>("Poly  : %d"), w->meta_n_poly);
  dvDrawTriangleStripMeta(objw->posi, objw->rot, w->disp_ms ? w->ms1.get() : w->ms0.get(), w->meta_n_strip_ok,
                          w->light_col, w->light_vec, w->deb_meta_mode, w->deb_tex);
}

float dvVecRotPirwen() {
  const OBJWORK* h = GameGbl.pirwen;
  if (h == nullptr) return 0.0f;
  return heading_xz(h->posi);
}

float dvVecRotPirwenRe(float off) { return wrap(dvVecRotPirwen() + kQuarter + off); }

float dvMetaWrap(float a) {
  if (a < -kPi) return a + kPi2;
  if (a > kPi) return a - kPi2;
  return a;
}

void dvMetaTurnY(float* pos, float angle) {
  FMATRIX m;
  sceVu0UnitMatrix(m);
  sceVu0RotMatrixY(m, m, angle);
  FVECTOR v = {pos[0], pos[1], pos[2], pos[3]};
  sceVu0ApplyMatrix(v, m, v);
  pos[0] = v[0];
  pos[1] = v[1];
  pos[2] = v[2];
}

void dvMetaPartMatrix(FMATRIX m, const float* rot) {
  sceVu0UnitMatrix(m);
  sceVu0RotMatrixZ(m, m, rot[2]);
  sceVu0RotMatrixX(m, m, rot[0]);
  sceVu0RotMatrixY(m, m, rot[1]);
}
