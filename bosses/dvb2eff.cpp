#include "bosses/dvb2eff.h"

#include <cmath>
#include <cstdlib>

#include "bosses/dvgbl.h"
#include "bosses/dvgeom.h"
#include "bosses/dvprim.h"
#include "bosses/dvshape.h"
#include "stage/ugsub.h"
#include "system/gamework.h"
#include "world/objfunc.h"
#include "world/raycrs.h"
#include "world/route.h"

namespace {

constexpr float kPi = 3.141592f;

constexpr int kSmokeFrames = 96;
constexpr float kSmokeDrift = 0.07f;
constexpr float kArmorGravity = 0.07f;
constexpr int kArmorBounces = 3;
constexpr int kArmorLife = 300;
// The floor ring the armour bounces on, radius 200 to 300 about the arena's
// axis, and the height at which it lands.
constexpr float kRingIn2 = 40000.0f, kRingOut2 = 90000.0f, kArmorFloorY = -70.0f;
constexpr int kPuffs = 5;
constexpr float kHomingRise = -5.0f;
constexpr int kHomingCalm = 15;  // frames before a shot may chase
constexpr float kHomingTouch = 20.0f;
constexpr float kWaveTouch = 30.0f;
constexpr int kRingFade = 128;

template <class T>
T* reg_ptr(s32 r) {
  return r ? ee_ptr<T>(static_cast<u32>(r)) : nullptr;
}
s32 ptr_reg(const void* p) { return static_cast<s32>(ee_addr(p)); }

// x, y, z of v normalised (zero for a zero vector).
void unit(float* out, const float* v) {
  const float l2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  const float k = l2 > 0.0f ? 1.0f / std::sqrt(l2) : 0.0f;
  for (int i = 0; i < 3; ++i) out[i] = v[i] * k;
}

// posi = pos, w 1.
void place(OBJWORK* o, const float* pos) {
  for (int i = 0; i < 3; ++i) o->posi[i] = pos[i];
  o->posi[3] = 1.0f;
}

int rand1000() { return dvGetRand() % 1000; }

OBJWORK* hero() { return GameGbl.pirwen; }

// A new effect of row bun0 in a cleared slot (with a work block of size
// bytes); null when none can be had.
OBJWORK* new_effect(int bun0, int size) {
  OBJWORK* o = dvGetObjworkMem(size);
  if (o == nullptr) return nullptr;
  o->stat0 = DV_FAMILY;
  o->stat1 = dvB2_EFF;
  o->bun0 = static_cast<s16>(bun0);
  return o;
}

// An owner kept in a reg field is still there: a boss-group object of
// another type in a used slot of the pool. No owner (0) counts as there.
bool owner_there(s32 reg) {
  if (reg == 0) return true;
  const OBJWORK* o = reg_ptr<OBJWORK>(reg);
  const OBJWORK* first = SysGbl.objwork;
  if (first == nullptr || o < first || o >= first + SysGbl.n_objw) return false;
  return o->stat0 == DV_FAMILY && o->stat1 != dvBOSS_NULL && o->stat1 != dvB2_EFF;
}

void puffs(const float* pos, int rr, int gg, int bb, int tex) {
  FVECTOR p = {pos[0], pos[1], pos[2], 1.0f};
  for (int i = 0; i < kPuffs; ++i) dvB2_SmokeSetRGB3(p, rr, gg, bb, tex);
}

OBJWORK* armor(const float* from, float factor, SFXOBJ* sfx_obj, int tex7) {
  OBJWORK* o = new_effect(dvB2_ARMOR, 0);
  if (o == nullptr) return nullptr;
  const float h[3] = {static_cast<float>(rand1000() - 500), 0.0f, static_cast<float>(rand1000() - 500)};
  float a[3];
  unit(a, h);
  o->spd[0] = factor * a[0];
  o->spd[1] = static_cast<float>(rand1000()) / 200.0f + 2.0f;
  o->spd[2] = factor * a[2];
  o->freg0 = kArmorGravity;
  o->freg1 = kPi / (static_cast<float>(rand1000()) / 10.0f + 5.0f);
  o->reg0 = kArmorLife;
  o->reg1 = kArmorBounces;
  o->reg6 = ptr_reg(sfx_obj);
  o->reg7 = tex7;
  for (int i = 0; i < 3; ++i) o->posi[i] = from[i] + 2.0f * o->spd[i];
  o->posi[3] = 1.0f;
  o->Draw = dvDrawModelB2;
  return o;
}

OBJWORK* swarm(OBJWORK* boss, int timer, int tex, int kind) {
  OBJWORK* o = new_effect(dvB2_CON, DV_CON_BLOCK);
  if (o == nullptr) return nullptr;
  o->reg0 = DV_CON_PARTICLES;
  o->reg1 = kind;
  o->reg5 = ptr_reg(boss);
  o->reg6 = tex;
  o->reg7 = timer;
  for (int i = 0; i < 4; ++i) o->posi[i] = boss->posi[i];
  o->DrEff = dvConPaticleDraw;
  return o;
}

void end_homing(OBJWORK* objw) {
  dvSoundSEKeyOFF(&static_cast<dvHomingData*>(objw->Work.get())->se);
  dvDeleteObjwork(objw);
}

}  // namespace

void (*const dvb2eff::ObjB2_EffTbl[DV_B2_EFF_ROWS])(OBJWORK*) = {
    dvB2_EffWaveAttack, dvB2_ArmorButtobi, nullptr,  nullptr,           dvB2_Homing,
    dvB2_HomingDel,     dvB2_Smoke,        dvB2_Con, dvB2_CircleAttack,
};
void (*const dvb2eff::ObjB2_EffTblSub[3])(OBJWORK*) = {dvB2_EffWaveAttackSubInit, dvB2_EffWaveAttackSubAction,
                                                       dvB2_EffWaveAttackSubEnd};

void dvB2_Eff(OBJWORK* objw) {
  if (objw->bun0 < 0 || objw->bun0 >= DV_B2_EFF_ROWS) return;
  if (auto* f = dvb2eff::ObjB2_EffTbl[objw->bun0]) f(objw);
}

// ---- The shock wave.

OBJWORK* dvB2_EffWaveAttackSet(OBJWORK* boss, OBJWORK*, int spd, int tex) {
  OBJWORK* o = new_effect(dvB2_WAVE, 0);
  if (o == nullptr) return nullptr;
  o->rtw = boss->rtw;
  SetMichinori(&o->rtw, GetMichinori(&boss->rtw));
  o->reg0 = spd;
  o->reg4 = tex;
  o->reg7 = GetRouteLength(o->rtw.rtp) * 4096 / 2;
  return o;
}

void dvB2_EffWaveAttack(OBJWORK* objw) {
  if (objw->bun1 < 0 || objw->bun1 > 2) return;
  dvb2eff::ObjB2_EffTblSub[objw->bun1](objw);
}

void dvB2_EffWaveAttackSubInit(OBJWORK* objw) {
  objw->Draw = dvDrawEffWaveAttack;
  MichiPosi(&objw->rtw, objw->posi);
  objw->bun1 = 1;
}

void dvB2_EffWaveAttackSubAction(OBJWORK* objw) {
  MichiMove(&objw->rtw, objw->reg0);
  MichiPosi(&objw->rtw, objw->posi);
  objw->rot[1] = dvRotateRot(objw->rot[1], 0.1570796f);
  objw->reg1 += std::abs(objw->reg0);
  if (objw->reg1 > objw->reg7) objw->bun1 = 2;
  objw->reg2 += 1;
  dvHitCheckPirwenMe(objw->posi, kWaveTouch);
}

void dvB2_EffWaveAttackSubEnd(OBJWORK* objw) { InitObjWork(objw); }

void dvDrawEffWaveAttack(OBJWORK* objw) {
  if (objw->reg2 % 3 != 0) return;
  dvB2_SmokeSetRGB3(objw->posi, 255, 0, 0, objw->reg4);
  dvB2_SmokeSetRGB3(objw->posi, 255, 0, 0, objw->reg4);
}

// ---- Armour pieces.

OBJWORK* dvB2_ArmorButtobiSet(OBJWORK* boss, SFXOBJ* sfx_obj, int tex) { return armor(boss->posi, 3.0f, sfx_obj, tex); }

OBJWORK* dvB2_ArmorButtobiSet2(FVECTOR pos, SFXOBJ* sfx_obj, int) { return armor(pos, 6.0f, sfx_obj, 1); }

void dvB2_ArmorButtobi(OBJWORK* objw) {
  objw->posi[0] += objw->spd[0];
  objw->posi[2] += objw->spd[2];
  objw->spd[1] -= objw->freg0;
  objw->posi[1] -= objw->spd[1];
  objw->rot[0] = dvRotateRot(objw->rot[0], objw->freg1);
  objw->rot[1] = dvRotateRot(objw->rot[1], objw->freg1);
  if (objw->reg7 == 1) objw->rot[2] = dvRotateRot(objw->rot[2], 0.06283184f);
  const float d2 = objw->posi[0] * objw->posi[0] + objw->posi[2] * objw->posi[2];
  if (kRingIn2 < d2 && d2 < kRingOut2) {
    if (objw->posi[1] > kArmorFloorY) {
      objw->reg1 -= 1;
      objw->spd[1] = -objw->spd[1];
      puffs(objw->posi, 255, 255, 255, objw->reg7);
    }
  } else if (objw->posi[1] > 0.0f) {
    InitObjWork(objw);
    return;
  }
  if (objw->reg1 == 0) InitObjWork(objw);
}

// ---- The homing shot.

OBJWORK* dvB2_HomingSet(OBJWORK* boss, FVECTOR pos, FVECTOR muki, int life, int chase_interval, int chase_time,
                        float chase, float spd, SFXOBJ* model, int tex) {
  if (chase_interval == 0) return nullptr;  // its chase would divide by zero
  OBJWORK* o = new_effect(dvB2_HOMING, DV_HOMING_BLOCK);
  if (o == nullptr) return nullptr;
  float m[3];
  unit(m, muki);
  o->spd[0] = spd * m[0];
  o->spd[1] = kHomingRise;
  o->spd[2] = spd * m[2];
  o->reg0 = life;
  o->reg1 = chase_interval;
  o->reg2 = chase_time;
  o->reg3 = life - kHomingCalm;
  o->reg5 = tex;
  o->reg6 = ptr_reg(model);
  o->reg7 = ptr_reg(boss);
  o->freg0 = chase;
  o->freg1 = spd;
  o->freg2 = kHomingRise;
  place(o, pos);
  o->Draw = dvDrawModelB2;
  dvSoundSEKeyON(DV_SE_HOMING_LAUNCH, o->posi, 0, nullptr);
  dvSoundSEKeyON(DV_SE_HOMING_FLIGHT, o->posi, 0, &static_cast<dvHomingData*>(o->Work.get())->se);
  return o;
}

void dvB2_Homing(OBJWORK* objw) {
  if (!owner_there(objw->reg7)) {
    end_homing(objw);
    return;
  }
  FVECTOR old = {objw->posi[0], objw->posi[1], objw->posi[2], 1.0f};
  for (int i = 0; i < 3; ++i) objw->posi[i] += objw->spd[i];
  const OBJWORK* h = hero();
  float d[3] = {0.0f, 0.0f, 0.0f};
  if (h != nullptr) {
    const float to[3] = {h->posi[0] - objw->posi[0], h->posi[1] - objw->posi[1], h->posi[2] - objw->posi[2]};
    unit(d, to);
  }
  if (objw->reg0 % 5 == 0) dvB2_SmokeSetRGB3(objw->posi, 255, 255, 255, objw->reg5);
  if (objw->reg0 < objw->reg3 && objw->reg0 % objw->reg1 < objw->reg2) {
    float n[3];
    unit(n, objw->spd);
    for (int i = 0; i < 3; ++i) n[i] += objw->freg0 * d[i];
    unit(n, n);
    for (int i = 0; i < 3; ++i) objw->spd[i] = n[i] * objw->freg1;
  }
  if (h != nullptr) {
    FVECTOR target = {h->posi[0], h->posi[1], h->posi[2], 1.0f};
    dvCalcRotTarget(objw->posi, target, objw->rot);
  }
  FVECTOR now = {objw->posi[0], objw->posi[1], objw->posi[2], 1.0f};
  const bool burst = RayCrsJudgzNL(old, now) != RAYCRS_NO_HIT || objw->reg0 == 0 || objw->posi[1] > 0.0f ||
                     dvHitCheckPirwenMe(objw->posi, kHomingTouch) != 0;
  if (burst) objw->bun0 = dvB2_HOMING_DEL;
  objw->reg0 -= 1;
}

void dvB2_HomingDel(OBJWORK* objw) {
  puffs(objw->posi, 0, 0, 255, objw->reg5);
  dvSoundSEKeyOFF(&static_cast<dvHomingData*>(objw->Work.get())->se);
  dvSoundSEKeyON(DV_SE_HOMING_BURST, objw->posi, 0, nullptr);
  dvDeleteObjwork(objw);
}

void dvDeleteHoming() {
  int next = 0;
  while (OBJWORK* o = UgGetOBJWORKD(DV_FAMILY, dvB2_EFF, next, &next)) {
    if (o->bun0 == dvB2_HOMING) end_homing(o);
  }
}

// ---- Smoke.

OBJWORK* dvB2_SmokeSetRGB3(FVECTOR pos, int rr, int gg, int bb, int tex) {
  OBJWORK* o = new_effect(dvB2_SMOKE, 0);
  if (o == nullptr) return nullptr;
  o->spd[0] = static_cast<float>(rand1000() - 500) / 1000.0f;
  o->spd[1] = static_cast<float>(dvGetRand() % 200) / 400.0f + 0.1f;
  o->spd[2] = static_cast<float>(rand1000() - 500) / 1000.0f;
  o->reg0 = kSmokeFrames;
  place(o, pos);
  o->reg3 = tex;
  o->reg4 = 255;
  o->reg5 = rr;
  o->reg6 = gg;
  o->reg7 = bb;
  o->freg0 = kSmokeDrift;
  o->DrEff = dvDrawSmoke3;
  return o;
}

void dvB2_Smoke(OBJWORK* objw) {
  objw->posi[0] += objw->spd[0];
  objw->posi[2] += objw->spd[2];
  objw->posi[1] -= objw->spd[1];
  objw->reg0 -= 1;
  if (objw->reg0 < 0) InitObjWork(objw);
}

// ---- The particle swarm.

OBJWORK* dvB2_ConSet(OBJWORK* boss, int timer, int tex) { return swarm(boss, timer, tex, 0); }
OBJWORK* dvB2_ConSet2(OBJWORK* boss, int timer, int tex) { return swarm(boss, timer, tex, 1); }

int dvSearchCon(dvEffConData* con) {
  for (int i = 0; i < DV_CON_PARTICLES; ++i) {
    if (con[i].stat == 0) return i;
  }
  return -1;
}

void dvB2_Con(OBJWORK* objw) {
  if (!owner_there(objw->reg5)) {
    dvDeleteObjwork(objw);
    return;
  }
  auto* con = static_cast<dvEffConData*>(objw->Work.get());
  if (const int i = dvSearchCon(con); i >= 0) {
    dvEffConData& c = con[i];
    c.stat = 1;
    c.size = 16;
    c.time = 30;
    if (objw->reg1 == 1) {
      const OBJWORK* boss = reg_ptr<OBJWORK>(objw->reg5);
      for (int k = 0; k < 3; ++k) c.pos[k] = boss != nullptr ? boss->posi[k] : objw->posi[k];
      for (int k = 0; k < 3; ++k) c.spd[k] = static_cast<float>(rand1000() - 500) / 200.0f;
    } else {
      for (int k = 0; k < 3; ++k) c.tar[k] = objw->posi[k];
      float r[3];
      for (float& v : r) v = static_cast<float>(rand1000() - 500);
      float u[3];
      unit(u, r);
      for (int k = 0; k < 3; ++k) c.pos[k] = c.tar[k] + 500.0f * u[k];
      const float to[3] = {c.tar[0] - c.pos[0], c.tar[1] - c.pos[1], c.tar[2] - c.pos[2]};
      float n[3];
      unit(n, to);
      for (int k = 0; k < 3; ++k) c.spd[k] = 7.0f * n[k];
    }
    c.pos[3] = 1.0f;
  }
  for (int i = 0; i < DV_CON_PARTICLES; ++i) {
    dvEffConData& c = con[i];
    if (c.stat != 1) continue;
    c.time -= 1;
    if (c.time < 0) {
      c.stat = 0;
      continue;
    }
    for (int k = 0; k < 3; ++k) c.pos[k] += c.spd[k];
  }
  objw->reg7 -= 1;
  if (objw->reg7 < 0) dvDeleteObjwork(objw);
}

// ---- The ring.

OBJWORK* dvB2_CircleAttackSet(FVECTOR pos, float start_len, float width, float spd, int timer, int tex, int div) {
  OBJWORK* o = new_effect(dvB2_CIRCLE, 0);
  if (o == nullptr) return nullptr;
  o->reg4 = kRingFade;
  o->reg5 = div;
  o->reg6 = tex;
  o->reg7 = timer;
  o->freg0 = start_len;
  o->freg1 = width;
  o->freg2 = spd;
  place(o, pos);
  o->DrEff = dvDrawAttackCircle;
  return o;
}

void dvB2_CircleAttack(OBJWORK* objw) {
  if (objw->reg7 != 0) {
    objw->reg7 -= 1;
  } else {
    objw->reg4 -= 1;
    if (objw->reg4 < 0) {
      InitObjWork(objw);
      return;
    }
  }
  objw->freg0 += objw->freg2;
  dvHitCheckCircle(objw);
}

void dvHitCheckCircle(OBJWORK* objw) {
  OBJWORK* h = hero();
  if (h == nullptr) return;
  const float dx = h->posi[0] - objw->posi[0], dz = h->posi[2] - objw->posi[2];
  const float d2 = dx * dx + dz * dz;
  const float in = objw->freg0, out = objw->freg0 + objw->freg1;
  if (!(in * in < d2 && d2 < out * out && objw->posi[1] < h->posi[1])) return;
  dvGetRand();
  h->hitram = static_cast<s16>(h->hitram | 2);
}

// ---- Drawing.

void dvDrawModelB2(OBJWORK* objw) {
  SFXOBJ* m = reg_ptr<SFXOBJ>(objw->reg6);
  if (m == nullptr) return;
  dvDrawModelOrder(m, objw->posi, objw->rot, 1.0f, 1, 5, true);
}

void dvDrawSmoke3(OBJWORK* objw) {
  const bool tinted = objw->reg4 != 0;
  dvDrawEff3DSpriteTex(objw->posi, 16, objw->reg3, tinted ? objw->reg5 : 255, tinted ? objw->reg6 : 255,
                       tinted ? objw->reg7 : 255, objw->reg0);
}

void dvConPaticleDraw(OBJWORK* objw) {
  const auto* con = static_cast<const dvEffConData*>(objw->Work.get());
  for (int i = 0; i < DV_CON_PARTICLES; ++i) {
    if (con[i].stat != 1) continue;
    FVECTOR p = {con[i].pos[0], con[i].pos[1], con[i].pos[2], 1.0f};
    dvDrawEff3DSpriteTex(p, con[i].size, objw->reg6, 255, 255, 255, 64);
  }
}

void dvDrawAttackCircle(OBJWORK* objw) {
  dvDrawCircle(objw->posi, objw->rot, objw->freg0, objw->freg1, objw->reg6, 30, 1, 96);
}
