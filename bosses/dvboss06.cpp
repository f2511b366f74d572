/*
 * Steps boss 6 through its main states, one table row a frame. dvSetBoss06 builds the object;
 * dvBoss06 then refreshes the joint positions, runs the row chosen by bun0 and finishes with the
 * camera and the spawner switches. Attack rows run a sub-state and then test the hero's contact,
 * which can lead into the hit rows. There hit_damage, held against hit_2nd and hit_3rd, decides
 * between another attack pattern, the fall into the homing rows and the super jumps. A row hands
 * over by changing bun0, so its successor first runs in the next frame.
 */
#include "bosses/dvboss06.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "bosses/dvgbl.h"
#include "bosses/dvgeom.h"
#include "bosses/dvitem.h"
#include "effects/fire/cvfire.h"
#include "render/sfxmime.h"
#include "render/sfxmot.h"
#include "stage/ugsub.h"
#include "stage/ugzif.h"
#include "system/gamework.h"
#include "world/objpir0.h"
#include "world/route.h"

namespace dvboss06 {

namespace {

constexpr float kPi = 3.141592f;
constexpr float kPi2 = 6.283184f;
constexpr float kHalfPi = kPi / 2.0f;
constexpr s16 kSpawnerType = 0x1000;
constexpr int kSpiritChild = 0x804;
// y grows downward, so a y above this value means the body has dropped out of sight under the
// floors.
constexpr float kBelowArena = 1000.0f;
constexpr float kLegsAt = 40.0f;
constexpr float kLegsBelow = 280.0f;
constexpr float kHitJumpSpeed = 15.0f, kDoubleJumpSpeed = 20.0f, kReturnFall = 0.4f;
constexpr float kHitShrink = 2.0f, kHitShrinkStop = 5.0f;

// Brings an angle into -kPi to kPi by whole turns: 4.0 becomes 4.0 - 6.283184, about -2.283. Meant
// for angles a few turns out at most, as each pass takes off only one.
float wrap(float a) {
  while (a > kPi) a -= kPi2;
  while (a < -kPi) a += kPi2;
  return a;
}

dvBoss06Data* work(OBJWORK* objw) { return dvBoss06Work(objw); }
OBJWORK* hero() { return GameGbl.pirwen.get(); }
HERO_WORK* hero_work() { return hero() ? static_cast<HERO_WORK*>(hero()->Work.get()) : nullptr; }

void copy4(float* to, const float* from) {
  for (int i = 0; i < 4; ++i) to[i] = from[i];
}

// The joints: refreshed from the body when it has a model.
void refresh_joints(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  struct Joint {
    float* at;
    int no;
  };
  // c_pos follows the joint numbered by d_num, which the spawn sets to 1; the other joint numbers
  // are fixed.
  const Joint joints[7] = {{w->hit_pos, 3}, {w->w_pos, 0},       {w->c_pos, w->d_num}, {w->head_pos, 18},
                           {w->ag_pos, 20}, {w->leg_ri_pos, 13}, {w->leg_le_pos, 9}};
  for (const Joint& j : joints) {
    if (w->sfx_boss)
      GetObjMatrixTrans(w->sfx_boss, j.no, reinterpret_cast<FVECTOR*>(j.at));
    else
      copy4(j.at, objw->posi);
  }
  // Without a model the body stands kLegsBelow above its legs.
  if (w->sfx_boss) return;
  // The cosine handles a body turned over on its x axis: at rot[0] 0 the legs are 280 below posi,
  // at kPi they are 280 above it, as in the homing rows.
  w->leg_ri_pos[1] = w->leg_le_pos[1] = objw->posi[1] + kLegsBelow * std::cos(objw->rot[0]);
}

// Every frame: the hero's boosted-jump bit and the camera of a new floor.
void mode_to(dvBoss06Data* w, int mode) {
  // The old mode must be saved before it is overwritten.
  w->mode_pre = w->mode_now;
  w->mode_now = mode;
}

}  // namespace

void route_point(OBJWORK* objw, float* p) {
  p[3] = 1.0f;
  MichiPosi(&objw->rtw, p);
}

float floor_y(OBJWORK* objw) {
  FVECTOR p;
  route_point(objw, p);
  return p[1];
}

// Writes x, y and z together, so a jump or fall in progress loses its height. y_off has to be set
// before the call.
void on_floor(OBJWORK* objw) {
  route_point(objw, objw->posi);
  objw->posi[1] += work(objw)->y_off;
}

// Leaves posi[1] alone, so a jump can move along the route while dvCalcYPos looks after its
// height.
void route_move(OBJWORK* objw) {
  MichiMove(&objw->rtw, work(objw)->rt_spd);
  FVECTOR p;
  route_point(objw, p);
  objw->posi[0] = p[0];
  objw->posi[2] = p[2];
}

void body_motion(OBJWORK* objw, int mot, bool ip) {
  dvBoss06Data* w = work(objw);
  // Kept so that body_motion_next can count on from it; a motion started without this record would
  // make the next step pick a wrong number.
  w->mot_num = mot;
  if (ip)
    SetActIp(w->sfx_boss, mot);
  else
    SetAct(w->sfx_boss, mot);
}
void body_motion_next(OBJWORK* objw) { body_motion(objw, work(objw)->mot_num + 1); }
bool body_motion_end(OBJWORK* objw) { return dvCheckActEnd(work(objw)->sfx_boss) != 0; }

int toward_hero(OBJWORK* objw, int spd) { return dvSearchPirwen(objw, spd, work(objw)->rt_max); }

void set_main(OBJWORK* objw, int row) { objw->bun0 = static_cast<s16>(row); }
void set_sub(OBJWORK* objw, int row) { objw->bun1 = static_cast<s16>(row); }

void spawners(OBJWORK* objw, int a, int b, int c, int d) {
  int* f = work(objw)->fl_jigen;
  f[0] = a;
  f[1] = b;
  f[2] = c;
  f[3] = d;
}

int dvHitCheckElePirwen(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  OBJWORK* h = hero();
  if (h == nullptr) return 0;
  // The head is a sphere test of its own because touching it cancels a boosted hit below, even
  // when the body is touched too.
  w->fl_head = dvHitCheckPirwenBossCmn2(w->head_pos, h->posi, 100.0f);
  const int body = dvHitCheckPirwenBossCmn2(w->hit_pos, h->posi, w->boss_hit_range);
  w->f_2damage = 0;
  // pir_ele is written by dvPirwenEleCam after the state row has run, so this sees the boosted bit
  // as it was at the end of the frame before.
  if (w->pir_ele) {
    if (!body || w->fl_head) return 0;
    // With the -15.5 from Init, a hero speed of -16 gives 3 and a double hit, while -15 gives 2.
    // f_2damage was cleared just above, so each contact test decides it afresh.
    if (h->spd[1] <= w->hit_range_2damage) {
      w->f_2damage = 1;
      return 3;
    }
    return 2;
  }
  if (!body && !w->fl_head) return 0;
  w->fl_head = 0;
  return 1;
}

// HIT_INIT replaces whatever row the sub-state chose earlier in the same frame, so a hit wins over
// the end of an attack.
void dvHitCheckPirwenBoss(OBJWORK* objw) {
  const int r = dvHitCheckElePirwen(objw);
  if (r >= 2)
    set_main(objw, dv6HIT_INIT);
  else if (r == 1)
    dvHuttobiPirwen(objw, hero(), work(objw)->rt_max);
}

}  // namespace dvboss06

using namespace dvboss06;

// Init limits the choice to row 0, jumps alone; the first hit opens rows 1 to 3 and the second
// rows 4 to 7. Row 5, for example, is three jumps, a dash, three jumps and a spirit attack.
const int dv_g_atk_table[8][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 1, 1, 0, 0, 0}, {0, 0, 1, 0, 0, 1, 0, 0},
    {2, 0, 0, 0, 2, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 2}, {0, 0, 0, 2, 0, 0, 0, 1}, {0, 0, 0, 1, 2, 0, 0, 0},
};

const char* const dvBoss06Textures[DV_B6_HOST_TEXTURES] = {"host0:debugdata/ze_e1.gim", "host0:debugdata/ze_e2.gim",
                                                           "host0:debugdata/ze_e3.gim", "host0:debugdata/ze_e4.gim",
                                                           "host0:debugdata/ze_e5.gim"};

// ---- Routines of the states.

void dvCalcYPos(OBJWORK* objw) {
  // The move uses the speed before gravity is taken off: launched at 15 with fall_g 0.4, the body
  // rises 15 in the first frame and 14.6 in the next.
  objw->posi[1] -= objw->spd[1];
  objw->spd[1] -= work(objw)->fall_g;
}

float dvBossSetLegs(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  // The smaller y is the higher leg. With posi[1] -200 and legs at 10 and 50 the result is -170:
  // the body sinks by 30 and the leg at 10 comes to 40.
  return objw->posi[1] + kLegsAt - std::fmin(w->leg_ri_pos[1], w->leg_le_pos[1]);
}

// Blends toward motion d_mime_b while rising and back while falling. At 0.05 a frame the full
// range takes about 20 frames, and the clamps keep the weight within 0 to 1.
void dvMimeControl(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  if (objw->spd[1] < 0.0f)
    w->d_mime_weight = std::fmax(0.0f, w->d_mime_weight - 0.05f);
  else
    w->d_mime_weight = std::fmin(1.0f, w->d_mime_weight + 0.05f);
}

void dvSetBrakeVal(OBJWORK* objw, int speed, int brake, int acc) {
  dvBoss06Data* w = work(objw);
  // The brake speed takes the sign of the travel and the acceleration the opposite one, so adding
  // the second to the first slows it. For speed -1, brake 57344 and acc 1792 give -57344 and
  // +1792, which meet zero after 32 steps. Speed 0 counts as forward.
  w->rt_brake = speed < 0 ? -brake : brake;
  w->rt_acc = speed < 0 ? acc : -acc;
}

namespace {

// Writes muki as the route's direction, reversed for a negative dir, and returns the new heading.
// rot[1] is not changed here; the caller has to store the result.
float turn_to_route(OBJWORK* objw, RT_WRK* rtw, int dir, float step) {
  FVECTOR v = {0.0f, 0.0f, 0.0f, 0.0f};
  GetMichiVec(rtw, v);
  for (int i = 0; i < 3; ++i) objw->muki[i] = dir < 0 ? -v[i] : v[i];
  return dvReviseRot(objw->rot[1], dvVec2RotY(objw->muki), step);
}

}  // namespace

float dvSetMukiRot(OBJWORK* objw, int dir, float step) { return turn_to_route(objw, &objw->rtw, dir, step); }

float dvSetMukiRot2(OBJWORK* objw, int dir, int distance, float step) {
  // A copy is moved ahead, so the boss looks toward a point further along the route without its
  // own route position changing.
  RT_WRK ahead = objw->rtw;
  MichiMove(&ahead, dir < 0 ? -distance : distance);
  return turn_to_route(objw, &ahead, dir, step);
}

float dvSetMukiRot3(OBJWORK* objw, int speed) {
  const int len = work(objw)->rt_max;
  if (len <= 0) return objw->rot[1];
  // Turns by the share of a lap that speed covers, so one lap makes one full turn: a speed of a
  // quarter of rt_max changes the heading by a quarter turn, downward in angle.
  return wrap(objw->rot[1] - kPi2 * static_cast<float>(speed) / static_cast<float>(len));
}

void dvBoss06RandomMichiSet(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  OBJWORK* h = hero();
  if (h == nullptr || w->rt_max <= 0) return;
  // Half a lap away from the hero, wrapped at the end of the route: with a length of 4000 and the
  // hero at 3000 the boss goes to 1000. No random number is drawn, and the height stays as it was.
  const int at = (GetMichinori(&h->rtw) + w->rt_max / 2) % w->rt_max;
  SetMichinori(&objw->rtw, at);
  FVECTOR p;
  route_point(objw, p);
  objw->posi[0] = p[0];
  objw->posi[2] = p[2];
}

// ---- The camera and the spawners.

void dvCamControl2(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  dvCamControl3(objw, w->cam_set, &w->cam_now);
}

void dvCamJump(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  OBJWORK* h = hero();
  if (h == nullptr || w->rt_max <= 0) return;
  int d = (GetMichinori(&objw->rtw) - GetMichinori(&h->rtw)) % w->rt_max;
  // The remainder keeps the sign of the difference, so a negative one is moved up by a lap. With a
  // length of 4000, -500 becomes 3500, which counts as near, while 2000 counts as far.
  if (d < 0) d += w->rt_max;
  const int q = w->rt_max / 4;
  const bool far = q < d && d < 3 * q;
  if (objw->bun0 < dv6SUPER_JUMP_INIT)
    w->cam_set = far ? 1 : 0;
  else
    w->cam_set = far ? 9 : 8;
}

void dvCamSpirit(OBJWORK* objw) { work(objw)->cam_set = objw->bun1 >= dv6SUB_SPIRIT05 ? 5 : 4; }

// The tests run in row order and each relies on the ones before it. Rows from HIT_INIT to FALLING
// therefore share camera 3 with the dash, and rows after HOMING_RETURN get the super-jump pair.
void dvCamSetNow(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  const int s = objw->bun0;
  if (s < dv6MAIN_INIT)
    w->cam_set = 0;
  else if (s <= dv6RETURN_JUMP)
    dvCamJump(objw);
  else if (s <= dv6DASH_ATTACK)
    w->cam_set = 3;
  else if (s <= dv6SPIRIT_ATTACK)
    dvCamSpirit(objw);
  else if (s <= dv6HOMING_RETURN)
    w->cam_set = 6;
  else
    dvCamJump(objw);
}

void dvPirwenEleCam(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  HERO_WORK* hw = hero_work();
  if (hw == nullptr) return;
  if ((hw->gimm_flag & PIR_GIMM_BOOSTED) == 0) {
    // pir_ele still holds the last frame's value here, so this fires once, on the frame the
    // boosted bit goes out. Main and SuperJump leave cameras 2 and 10 alone until a landing
    // replaces them.
    if (w->pir_ele == 1 && objw->bun0 != dv6SPIRIT_ATTACK) w->cam_set = objw->bun0 < dv6SUPER_JUMP_INIT ? 2 : 10;
    w->pir_ele = 0;
  } else {
    w->pir_ele = 1;
  }
  // Only the change of yuka_hit from zero to non-zero picks a camera. It comes after the boosted
  // test, so a landing in the same frame overrides camera 2 or 10.
  if (w->pir_rand == 0 && hw->yuka_hit != 0) dvCamSetNow(objw);
  w->pir_rand = hw->yuka_hit;
}

// The search resumes from next on each pass. n counts from 0, and the result is null when there
// are n spawners or fewer.
OBJWORK* dvJigenSearch(int n) {
  int next = 0;
  for (int i = 0;; ++i) {
    OBJWORK* s = UgGetOBJWORKD(3, kSpawnerType, next, &next);
    if (s == nullptr || i == n) return s;
  }
}

// ---- The attack choice.

void dvBoss06AtkPatControl(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  if (w->atk_sub >= 8) {
    // Both ends of the range can be drawn: for rows 4 to 7 a random 10 gives 4 + 10 % 4 = 6.
    // atk_ed must not be below atk_st, or the divisor could become zero.
    w->atk_num = w->atk_st + dvGetRand() % (w->atk_ed - w->atk_st + 1);
    w->atk_sub = 0;
  }
  // The mask keeps the row inside the 8 by 8 copy; atk_sub is below 8 after the test above.
  const int atk = w->atk_pat[w->atk_num & 7][w->atk_sub];
  w->atk_sub += 1;
  switch (atk) {
    case 0:
      // The mode outlives the attack: the hit rows read it later to decide on double damage, on
      // spawner clean-up and on the way back.
      mode_to(w, dv6MODE_JUMP);
      set_main(objw, dv6MAIN_INIT);
      break;
    case 1:
      mode_to(w, dv6MODE_DASH);
      set_main(objw, dv6DASH_ATTACK_INIT);
      break;
    case 2:
      mode_to(w, dv6MODE_SPIRIT);
      set_main(objw, dv6SPIRIT_ATTACK_INIT);
      break;
    default:
      w->mode_pre = w->mode_now;
      break;
  }
}

// Called once for each hit taken by HitInit, so a double hit still moves the range on by one step
// only. From row 4 on nothing changes, and the current pattern goes on from its place.
void dvBoss06AtkPatControlInit(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  if (w->atk_st == 0) {
    w->atk_st = 1;
    w->atk_ed = 3;
    w->atk_num = 1;
    w->atk_sub = 0;
  } else if (w->atk_st == 1) {
    w->atk_st = 4;
    w->atk_ed = 7;
    w->atk_num = 4;
    w->atk_sub = 0;
  }
}

// ---- The floor.

void dvKuzureYukaSet(OBJWORK* objw) {
  const int len = work(objw)->rt_max;
  const float heading[4] = {0.0f, -kHalfPi, kPi, kHalfPi};
  for (int k = 0; k < 4; ++k) {
    // One floor for each quarter of the route, turned by a quarter turn from the one before.
    // rt_max must already be set.
    FVECTOR pos = {0.0f, 0.0f, 0.0f, 1.0f}, rot = {0.0f, heading[k], 0.0f, 0.0f};
    dvUgoYukaSet(pos, rot, k * (len / 4));
  }
}

void dvKuzureYukaDelete() {
  int next = 0;
  while (OBJWORK* o = UgGetOBJWORKD(DV_FAMILY, dvBOSS_GIMM, next, &next)) dvUgoYukaDel(o);
}

// ---- The main states.

namespace {

// Either kind of jump uses the same para_ fields, so MainInit and SuperJumpInit both load them
// anew. The launch speed, for example, is 30 for a normal jump and 55 for a super one.
void jump_set(dvBoss06Data* w, bool super) {
  w->para_spd_v0 = super ? w->super_spd_v0 : w->spd_v0;
  w->para_jump_up_g = super ? w->super_jump_up_g : w->jump_up_g;
  w->para_jump_do_g = super ? w->super_jump_do_g : w->jump_do_g;
  w->para_rt_spd_1st = super ? w->super_rt_spd_1st : w->rt_spd_1st;
  w->para_rt_brake_def = super ? w->super_rt_brake_def : w->rt_brake_def;
  w->para_rt_acc_def = super ? w->super_rt_acc_def : w->rt_acc_def;
  w->para_brake_wait = super ? w->super_brake_wait : w->brake_wait;
}

// Relies on the enum order: an init row must stand directly before the row that carries it on, and
// the return rows must follow each other.
void next(OBJWORK* objw) { objw->bun0 += 1; }

// The jump, dash, spirit and super-jump rows: the sub-state, then the hits.
void attack_row(OBJWORK* objw) {
  dvBoss06Sub(objw);
  dvHitCheckPirwenBoss(objw);
}

void burst_at_body(OBJWORK* objw) { cvSetBosshitA(work(objw)->hit_pos); }

void Null(OBJWORK*) {}

// Loads the tuning values once, then leads to the first attack choice. The draw functions are
// hooked up here, in the first step, and not at the spawn.
void Init(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  next(objw);
  objw->Draw = dvDrawBoss06;
  objw->DrEff = dvDrawEff06;
  w->y_off = -240.0f;
  on_floor(objw);
  for (float& r : objw->rot) r = 0.0f;
  w->boss_hit_range = 100.0f;
  w->atk_st = w->atk_ed = 0;
  w->hit_range_2damage = -15.5f;
  w->hit_2damage_go = -3.0f;
  w->spd_v0 = 30.0f;
  w->jump_up_g = 0.6175f;
  w->jump_do_g = 2.1f;
  // Route speeds are 20.12: 28672 is 7 units a frame and 57344 is 14.
  w->rt_spd_1st = 28672;
  w->rt_brake_def = 57344;
  w->rt_acc_def = 1792;
  w->brake_wait = 0;
  w->super_brake_wait = 0;
  w->super_spd_v0 = 55.0f;
  w->super_jump_up_g = 1.0f;
  w->super_jump_do_g = 2.0f;
  w->super_rt_spd_1st = 12288;
  w->super_rt_brake_def = 32768;
  w->super_rt_acc_def = 1024;
  w->rt_dash_spd = 24576;
  w->rt_dash_brake_v0 = 24576;
  w->rt_dash_brake_acc = 256;
  w->rt_dash_around = 8;
  w->rt_dash_wait = 60;
  w->rt_dash_mist_rolling_spd = 36864;
  // 420 route units in 20.12.
  w->rt_dash_mist_offset = 0x1a4000;
  w->rt_dash_mist_spd = 24576;
  w->rt_dash_mist_brake_v0 = 24576;
  w->rt_dash_mist_brake_acc = 256;
  w->rt_dash_mist_around = 8;
  w->sp_jump_spd = 22.0f;
  w->sp_jump_up_g = 0.7f;
  w->sp_jump_do_g = 1.0125f;
  w->sp_st_wait = 60;
  w->sp_atk_wait = 600;
  w->sp_ed_wait = 60;
  w->sp_ed_mot_wait = 60;
  w->rt_homing_hanten_spd = 28672;
  w->circ_timer = 130;
  w->circ_div = 24;
  w->circ_len = 10.0f;
  w->circ_width = 50.0f;
  w->circ_spd = 3.0f;
  w->circ_height = -8.0f;
  w->rt_homing_spd = 32768;
  w->rt_homing_acc = 176;
  w->rt_escape_spd = 8704;
  w->wait_homing_dash = 0;
  w->boss_go_around = 4;
  w->mist_go_around = 12;
  w->mist_spd = 36864;
  w->rt_homing_muki_off = 0x84000;
  w->ho_mist_atk_fl = 1;
  w->ho_mist_atk_timer = 60;
  w->ho_mist_atk_muteki_time = 60;
  w->ho_mist_atk_nomuteki_time = 60;
  w->mist_len = 30.0f;
  w->fl_jigen[2] = 1;
  // The choice reads this copy in the work record, never the constant table.
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) w->atk_pat[r][c] = dv_g_atk_table[r][c];
}

void FirstAttack(OBJWORK* objw) {
  dvDeleteMist();
  dvBoss06AtkPatControl(objw);
}

void MainInit(OBJWORK* objw) {
  next(objw);
  set_sub(objw, dv6SUB_JUMP00);
  // on_floor uses the y_off left by the earlier row, -240 after Init and -280 after GawInit.
  objw->spd[1] = 0.0f;
  on_floor(objw);
  dvDeleteMist();
  jump_set(work(objw), false);
}

void Main(OBJWORK* objw) {
  attack_row(objw);
  // Camera 2 belongs to the end of a boosted jump and must hold until the hero lands. This row
  // function also serves RETURN_JUMP.
  if (work(objw)->cam_set != 2) dvCamJump(objw);
}

void ReturnJumpInit(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  w->fall_g = kReturnFall;
  // With gravity 0.4 a speed of 20 lasts 50 frames before the body starts to fall.
  objw->spd[1] = 20.0f;
  objw->spd[0] = objw->spd[2] = 0.0f;
  dvBoss06RandomMichiSet(objw);
  next(objw);
  set_sub(objw, dv6SUB_RETURN_JUMP00);
  body_motion(objw, 9);
}

void HitInit(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  burst_at_body(objw);
  w->y_off = -130.0f;
  OBJWORK* h = hero();
  // The freg fields hold the boss's offset from the hero, which HitPrePre draws in. Both rows read
  // the hero's position, so he must exist.
  objw->freg0 = objw->posi[0] - h->posi[0];
  objw->freg1 = objw->posi[1] - h->posi[1];
  objw->freg2 = objw->posi[2] - h->posi[2];
  next(objw);
  body_motion(objw, 13);
  w->hit_damage += 1;
  w->d_mime_a = 1;
  w->d_mime_b = 2;
  w->d_mime_weight = 0.0f;
  dvBoss06AtkPatControlInit(objw);
}

// Steps by 2 until within 5 of zero, then rests: 20 ends at 4 after eight frames. As the stop is
// larger than the step, the value can't cross zero and swing.
float shrink(float v) {
  if (v > kHitShrinkStop) return v - kHitShrink;
  if (v < -kHitShrinkStop) return v + kHitShrink;
  return v;
}

void HitPrePre(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  OBJWORK* h = hero();
  objw->freg0 = shrink(objw->freg0);
  objw->freg1 = shrink(objw->freg1);
  objw->freg2 = shrink(objw->freg2);
  // The boss hangs on the hero at the shrinking offset, so the two travel together until his speed
  // rises past -1.
  objw->posi[0] = h->posi[0] + objw->freg0;
  objw->posi[1] = h->posi[1] + objw->freg1;
  objw->posi[2] = h->posi[2] + objw->freg2;
  // Shows the second blow once, as f_2damage goes from 1 to 2. The limit of -3 is passed before or
  // together with the -1 that ends this row: at -2 only the burst comes, at -0.5 both happen.
  if (h->spd[1] > w->hit_2damage_go && w->mode_now != dv6MODE_DASH && w->f_2damage == 1) {
    burst_at_body(objw);
    body_motion(objw, 14);
    w->f_2damage = 2;
  }
  if (h->spd[1] > -1.0f) next(objw);
  w->d_mime_weight = std::fmin(1.0f, w->d_mime_weight + 0.05f);
}

// True for 5 to 7 hits with the limits set at the spawn. HitPre asks after adding its extra
// damage, so a double hit that goes from 3 to 5 already drops the floors.
bool floor_collapses(const dvBoss06Data* w) { return w->hit_damage >= w->hit_2nd && w->hit_damage < w->hit_3rd; }

void HitPre(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  const bool twice = w->f_2damage != 0 && w->mode_now != dv6MODE_DASH;
  if (twice) {
    objw->spd[1] = kDoubleJumpSpeed;
    w->hit_damage += 1;
    w->d_mime_a = 1;
    w->d_mime_b = 3;
    w->d_mime_weight = 0.5f;
  } else {
    objw->spd[1] = kHitJumpSpeed;
  }
  w->fall_g = kReturnFall;
  // x and z stay 0 when the floors collapse, which throws the boss to the centre of the arena
  // instead of onto the route.
  FVECTOR target = {0.0f, 0.0f, 0.0f, 1.0f};
  if (floor_collapses(w)) {
    target[1] = floor_y(objw);
    w->cam_set = 3;
  } else {
    // Lands between a quarter and three quarters of a lap ahead: with length 4000, position 3500
    // and a random 500 the sum 5000 wraps to 1000. The minimum of 1 keeps the remainder from
    // dividing by zero.
    const int half = w->rt_max / 2 > 0 ? w->rt_max / 2 : 1;
    int at = GetMichinori(&objw->rtw) + w->rt_max / 4 + dvGetRand() % half;
    if (w->rt_max > 0) at %= w->rt_max;
    SetMichinori(&objw->rtw, at);
    route_point(objw, target);
  }
  int n = dvCalcInterPoint2RouteByY(objw->spd[1], w->fall_g, objw->posi[1], target[1] + w->y_off);
  // n divides the distances and the spin below, so it may not be zero.
  if (n < 1) n = 1;
  objw->spd[0] = (target[0] - objw->posi[0]) / static_cast<float>(n);
  objw->spd[2] = (target[2] - objw->posi[2]) / static_cast<float>(n);
  // freg0 changes its use from offset to turn per frame. Five or three half turns are spread over
  // the flight, and Hit sets the rotation straight on landing.
  objw->freg0 = (w->f_2damage != 0 ? 5.0f * kPi : 3.0f * kPi) / static_cast<float>(n);
  next(objw);
}

void Hit(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  dvMimeControl(objw);
  objw->posi[0] += objw->spd[0];
  objw->posi[2] += objw->spd[2];
  dvCalcYPos(objw);
  objw->rot[0] = wrap(objw->rot[0] + objw->freg0);
  const float ground = floor_y(objw);
  // Still above the landing height, at the y_off of -130 that HitInit set. HitPre aimed at the
  // same height, so flight and test agree; y_off changes only after touchdown.
  if (objw->posi[1] <= ground + w->y_off) return;
  next(objw);
  w->y_off = -50.0f;
  objw->posi[1] = ground + w->y_off;
  objw->rot[0] = objw->rot[2] = 0.0f;
  body_motion(objw, 20);
  objw->reg0 = 30;
  if (floor_collapses(w)) {
    dvKuzureYukaDelete();
    w->fl_yuka = 0;
    // Overrides the step to HIT_WAIT made above, so this wait ends in the fall and not in getting
    // up.
    set_main(objw, dv6HIT_WAIT2);
  }
  if (w->mode_now == dv6MODE_SPIRIT) {
    // Ends what SpiritAttackInit started: its two spawner switches go off and the enemies already
    // out are removed.
    spawners(objw, 0, 0, 1, 0);
    dvDeleteZakoCmn();
  }
}

// Decrements before the test, so a reg0 of 30 is true on the 31st call.
bool count_down(OBJWORK* objw) { return --objw->reg0 < 0; }

void HitWait(OBJWORK* objw) {
  if (!count_down(objw)) return;
  body_motion_next(objw);
  set_main(objw, dv6RETURN00);
  work(objw)->f_2damage = 0;
}

void HitWait2(OBJWORK* objw) {
  if (!count_down(objw)) return;
  work(objw)->f_2damage = 0;
  set_main(objw, dv6FALLING_INIT);
}

// Serves RETURN00 and GAW00. Motions count on from the landing: HitWait starts 21, this row 22 and
// Return01 23; in the GAW rows it goes from 33 to 34.
void Return00(OBJWORK* objw) {
  if (!body_motion_end(objw)) return;
  body_motion_next(objw);
  next(objw);
}

void Return01(OBJWORK* objw) {
  if (!body_motion_end(objw)) return;
  body_motion_next(objw);
  next(objw);
  work(objw)->y_off = -80.0f;
  on_floor(objw);
}

void Return02(OBJWORK* objw) {
  if (!body_motion_end(objw)) return;
  body_motion(objw, 33);
  next(objw);
}

void GawInit(OBJWORK* objw) {
  work(objw)->y_off = -280.0f;
  on_floor(objw);
  body_motion(objw, 33);
  next(objw);
}

void Gaw01(OBJWORK* objw) {
  if (!body_motion_end(objw)) return;
  // A boss already in the super mode skips the pattern table and goes on with super jumps.
  set_main(objw, work(objw)->mode_now == dv6MODE_SUPER ? dv6SUPER_JUMP_INIT : dv6FIRST_ATTACK);
}

void FallingInit(OBJWORK* objw) {
  next(objw);
  // fall_g is not set here; the fall goes on with the value HitPre left.
  objw->spd[1] = 0.0f;
}

void Falling(OBJWORK* objw) {
  dvCalcYPos(objw);
  if (objw->posi[1] <= kBelowArena) return;
  spawners(objw, 0, 0, 0, 1);
  dvDeleteZakoCmn();
  dvDeleteMist();
  set_main(objw, dv6HOMING_DASH_INIT);
  mode_to(work(objw), dv6MODE_HOMING);
}

void DashAttackInit(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  w->rt_spd = w->rt_dash_spd;
  w->rt_brake = w->rt_dash_brake_v0;
  w->rt_acc = w->rt_dash_brake_acc;
  // Counted in quarter laps, so the 8 from Init makes two laps.
  w->rt_around = w->rt_dash_around * (w->rt_max / 4);
  w->y_off = -275.0f;
  on_floor(objw);
  for (float& r : objw->rot) r = 0.0f;
  next(objw);
  set_sub(objw, dv6SUB_DASH00);
  w->cam_set = 3;
  body_motion(objw, 15);
  w->mist_len = 30.0f;
}

void SpiritAttackInit(OBJWORK* objw) {
  route_point(objw, objw->posi);
  for (float& r : objw->rot) r = 0.0f;
  objw->posi[1] = dvBossSetLegs(objw);
  body_motion(objw, 35);
  next(objw);
  set_sub(objw, dv6SUB_SPIRIT00);
  spawners(objw, 1, 1, 0, 0);
  // Dropping the 12 fraction bits gives whole route units for the spawners.
  const int at = GetMichinori(&objw->rtw) >> 12;
  int nx = 0;
  while (OBJWORK* s = UgGetOBJWORKD(3, kSpawnerType, nx, &nx)) UgSetJChild(s, kSpiritChild, 0, at);
  dvDeleteZakoCmn();
  dvSetBoss06MistBallGenkiDama(objw);
}

void HomingDashInit(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  next(objw);
  set_sub(objw, dv6SUB_HOMING_DASH00);
  FVECTOR p;
  route_point(objw, p);
  objw->posi[0] = p[0];
  objw->posi[2] = p[2];
  objw->rot[0] = kPi;
  objw->posi[1] = dvBossSetLegs(objw);
  // Chosen before the mist ball is made, since the ball is given the same signed speed.
  w->rt_spd = toward_hero(objw, w->rt_homing_spd);
  dvSetBoss06MistBall(objw, w->rt_spd, 0);
  w->cam_set = 6;
}

void HomingDash(OBJWORK* objw) {
  // Recomputed every frame because the motion moves the legs; the body is shifted to keep the
  // higher one at its level.
  objw->posi[1] = dvBossSetLegs(objw);
  dvBoss06Sub(objw);
  // The sub-state may just have chosen another row, which a hit must not overwrite.
  if (objw->bun0 != dv6HOMING_DASH && objw->bun0 != dv6HOMING_ESCAPE) return;
  if (dvHitCheckBalloonCmn2(work(objw)->hit_pos, 100.0f)) set_main(objw, dv6HOMING_HIT_INIT);
}

void HomingEscapeInit(OBJWORK* objw) {
  next(objw);
  set_sub(objw, dv6SUB_HOMING_ESCAPE00);
}

void HomingHitInit(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  burst_at_body(objw);
  dvDeleteMist();
  w->hit_damage += 1;
  objw->spd[1] = -10.0f;
  objw->reg0 = 100;
  next(objw);
  w->cam_set = 7;
  body_motion(objw, 28);
}

void HomingHit(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  // Two steps a frame, so the fall passes at double pace.
  dvCalcYPos(objw);
  dvCalcYPos(objw);
  if (objw->posi[1] <= kBelowArena) return;
  // Hit 7 still sends the boss back up, while hit 8 goes over to the super jumps.
  if (w->hit_damage < w->hit_3rd) {
    set_main(objw, dv6HOMING_RETURN_INIT);
    return;
  }
  spawners(objw, 0, 0, 1, 0);
  dvDeleteZakoCmn();
  dvDeleteMist();
  set_main(objw, dv6SUPER_JUMP_INIT);
  mode_to(w, dv6MODE_SUPER);
}

void HomingReturnInit(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  w->fall_g = kReturnFall;
  // With gravity 0.4 a speed of 30 gives 75 frames of rise and 1140 units in all, enough to come
  // up from just past the 1000 where HomingHit ended.
  objw->spd[1] = 30.0f;
  objw->spd[0] = objw->spd[2] = 0.0f;
  dvBoss06RandomMichiSet(objw);
  body_motion(objw, 29);
  next(objw);
  set_sub(objw, dv6SUB_HOMING_RETURN00);
}

void SubRow(OBJWORK* objw) { dvBoss06Sub(objw); }

void SuperJumpInit(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  // From here the joints, motions and drawing all use the last model, if it was loaded; otherwise
  // the old body stays.
  if (w->sfx_boss_last) w->sfx_boss = w->sfx_boss_last;
  next(objw);
  set_sub(objw, dv6SUB_SUPER_JUMP00);
  objw->spd[1] = 0.0f;
  w->y_off = -240.0f;
  on_floor(objw);
  for (float& r : objw->rot) r = 0.0f;
  dvDeleteMist();
  jump_set(w, true);
}

void SuperJump(OBJWORK* objw) {
  attack_row(objw);
  if (work(objw)->cam_set != 10) dvCamJump(objw);
}

}  // namespace

// Indexed by bun0, so the order must match the enum, also because next steps to the neighbouring
// row.
void (*const dvboss06::ObjBoss06Tbl[DV_B6_ROWS])(OBJWORK*) = {
    Null,              // dv6NULL
    Init,              // dv6INIT
    FirstAttack,       // dv6FIRST_ATTACK
    MainInit,          // dv6MAIN_INIT
    Main,              // dv6MAIN
    ReturnJumpInit,    // dv6RETURN_JUMP_INIT
    Main,              // dv6RETURN_JUMP
    HitInit,           // dv6HIT_INIT
    HitPrePre,         // dv6HIT_PRE_PRE
    HitPre,            // dv6HIT_PRE
    Hit,               // dv6HIT
    HitWait,           // dv6HIT_WAIT
    HitWait2,          // dv6HIT_WAIT2
    Null,              // dv6RETURN_INIT
    Return00,          // dv6RETURN00
    Return01,          // dv6RETURN01
    Return02,          // dv6RETURN02
    GawInit,           // dv6GAW_INIT
    Return00,          // dv6GAW00
    Gaw01,             // dv6GAW01
    FallingInit,       // dv6FALLING_INIT
    Falling,           // dv6FALLING
    DashAttackInit,    // dv6DASH_ATTACK_INIT
    attack_row,        // dv6DASH_ATTACK
    SpiritAttackInit,  // dv6SPIRIT_ATTACK_INIT
    attack_row,        // dv6SPIRIT_ATTACK
    HomingDashInit,    // dv6HOMING_DASH_INIT
    HomingDash,        // dv6HOMING_DASH
    HomingEscapeInit,  // dv6HOMING_ESCAPE_INIT
    HomingDash,        // dv6HOMING_ESCAPE
    HomingHitInit,     // dv6HOMING_HIT_INIT
    HomingHit,         // dv6HOMING_HIT
    HomingReturnInit,  // dv6HOMING_RETURN_INIT
    SubRow,            // dv6HOMING_RETURN
    SuperJumpInit,     // dv6SUPER_JUMP_INIT
    SuperJump,         // dv6SUPER_JUMP
};

// ---- The spawn and the step function.

namespace {

// Undoes a spawn that failed on a texture. Models are erased while the work record still holds
// their pointers, and the object goes last.
void abandon(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  for (EEPtr<SFXOBJ>* m : {&w->sfx_boss, &w->sfx_belt, &w->sfx_boss_last}) {
    if (*m) EraseSfxObject(*m);
    *m = nullptr;
  }
  dvDeleteObjwork(objw);
}

}  // namespace

OBJWORK* dvSetBoss06() {
  ROUTE* route = GetMichiAdrs(0);
  if (route == nullptr) return nullptr;
  OBJWORK* objw = dvGetObjworkMem(DV_B6_BLOCK);
  if (objw == nullptr) return nullptr;
  dvBoss06Data* w = work(objw);
  w->sfx_boss = dvGetSfxModel(DV_B6_MODEL_BODY);
  w->sfx_boss_last = dvGetSfxModel(DV_B6_MODEL_LAST);
  w->sfx_belt = dvGetSfxModel(DV_B6_MODEL_BELT);
  int* const tex[DV_B6_HOST_TEXTURES] = {&w->tex_ring, &w->tex_smoke, &w->tex_smoke2, &w->tex_smoke3, &w->tex_muteki};
  for (int i = 0; i < DV_B6_HOST_TEXTURES; ++i) {
    // A picture the host cannot give stays -1: its draws are skipped.
    *tex[i] = dvLoadTexture(const_cast<char*>(dvBoss06Textures[i]));
    // Only 0 counts as failure and gives up the whole boss.
    if (*tex[i] == 0) {
      abandon(objw);
      return nullptr;
    }
  }
  w->tex_mist = dvLoadTexture2(DV_B6_MIST_SLOT);
  if (w->tex_mist == 0) {
    abandon(objw);
    return nullptr;
  }
  objw->stat0 = DV_FAMILY;
  objw->stat1 = dvBOSS_06;
  objw->bun0 = dv6INIT;
  w->hit_damage = 0;
  w->hit_max = 10;
  w->hit_2nd = 5;
  w->hit_3rd = 8;
  SetRouteNo(&objw->rtw, 0);
  // The length is in whole units; 4096 turns it into 20.12 to match route positions and speeds.
  w->rt_max = GetRouteLength(route) * 4096;
  SetMichinori(&objw->rtw, w->rt_max / 2);
  w->d_num = 1;
  w->df_len = 10.0f;
  w->d_mime_a = 1;
  w->d_mime_b = 2;
  w->d_mime_weight = 0.5f;
  w->fl_yuka = 1;
  // Last, because it needs rt_max and because no failure can follow, so abandon has no floors to
  // remove.
  dvKuzureYukaSet(objw);
  return objw;
}

void dvBoss06(OBJWORK* objw) {
  if (objw->bun0 < 0 || objw->bun0 >= DV_B6_ROWS || !objw->Work) return;
  // Comes before the row, which tests contacts against these joints.
  refresh_joints(objw);
  ObjBoss06Tbl[objw->bun0](objw);
  dvBoss06Data* w = work(objw);
  dvCamControl2(objw);
  // The result isn't used here; HomingDash makes its own call and starts a hit from it.
  dvHitCheckBalloonCmn2(w->hit_pos, 100.0f);
  // After the row and the camera step, so a camera chosen here is passed on in the next frame.
  dvPirwenEleCam(objw);
  dvJigenSwitch(w->fl_jigen);
}

void dvDrawBoss06(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  if (!w->sfx_boss) return;
  // The two-motion blend applies only while the boss is struck, thrown and lying; outside these
  // rows the motion set by body_motion is drawn as it is.
  if (objw->bun0 >= dv6HIT_INIT && objw->bun0 <= dv6HIT_WAIT)
    MimeSet(w->sfx_boss, w->d_mime_a, w->d_mime_b, w->d_mime_weight);
  dvDrawModel2(objw, w->sfx_boss, objw->posi, objw->rot, 1.0f, 1);
}

void dvDrawEff06(OBJWORK*) {}
