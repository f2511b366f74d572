/*
 * Moves the hero one frame along the inside of a tube, where down is whatever direction the floor
 * under the hero gives. PirSlidePipe casts a ray along the last gravity, takes gravity and body
 * tilt from the normal it hits, turns the thrust into that frame, then runs jumps, shots and
 * landing. pwpJyuVec carries gravity from frame to frame, while freg5 and freg6 hold the heading
 * and roll for the foot probe, so they are set before KpHero_JumpDown_Sub runs.
 */
#include "world/pirpipe.h"

#include <cmath>

#include "events/tspall.h"
#include "platform/vu/libvu0.h"
#include "render/gsenv.h"
#include "system/gamework.h"
#include "system/se.h"
#include "world/herosub.h"
#include "world/k_math.h"
#include "world/objkazd.h"
#include "world/objpir2.h"
#include "world/pirmodel.h"
#include "world/pirslide.h"
#include "world/raycrs.h"
#include "world/route.h"

using namespace pirslide;

FVECTOR pwpJyuVec = {0.0f, 1.0f, 0.0f, 0.0f};

namespace {

// The ray starts 16 units back against gravity, so a floor the hero has sunk into slightly still
// lies ahead of it.
constexpr float kRayLength = 256.0f, kRayBack = 16.0f;
constexpr float kThrust = 0.4f, kThrustPush = 0.43f, kThrustBrake = 0.4f - 0.1f;
// Dividing by 1.03 each frame makes a thrust of 0.4 settle near 0.4 / 0.03 = 13.3 units a frame;
// 0.43 settles near 14.3 and 0.3 near 10.
constexpr float kFriction = 1.03f, kFlutterFriction = 1.08f;
constexpr int kFlutterFrames = 25;
constexpr float kSmooth = 0.125f;
constexpr float kContact = 32.0f;
constexpr float kHardLanding = 6.0f;
constexpr u32 kLineFrom = 0xA0FFFF00u, kLineTo = 0xA0FF0000u;

// unit . RotZ(-freg6) . RotY(-freg5): the hero's own frame around the tube.
void foot_frame(FMATRIX m, const _objwork* objw) {
  sceVu0UnitMatrix(m);
  sceVu0RotMatrixZ(m, m, -objw->freg6);
  sceVu0RotMatrixY(m, m, -objw->freg5);
}

void actions(_objwork* objw, HERO_WORK* h, bool jump_pressed) {
  const bool shoot = (h->trg & PIR_KEY_SHOT) != 0;
  _objwork* const held = holding(objw) ? h->mochifuku.get() : nullptr;
  // A spd[1] of exactly 0 stands for standing on the floor, which is why landing clears it.
  if (objw->spd[1] == 0.0f && !(objw->reg0 & PIR_R0_AIR) && objw->bun0 != 40) {
    if (objw->bun0 != 6 && objw->bun0 != 35 && shoot) {
      h->timer = 0;
      if (held == nullptr) {
        SetKazd(objw);
        ySeKeyOn(kSeShot, objw->posi, 0);
        objw->bun0 = 6;
      } else {
        h->count = 0;
        held->reg2 |= 0x40;
        objw->bun0 = h->michispd == 0 ? 8 : 18;
      }
    }
  } else {
    const bool hurt_rising = objw->bun0 == 10 && objw->spd[1] < 0.0f;
    if (!holding(objw)) {
      if (objw->bun0 == 15) objw->bun0 = 2;
      if (!hurt_rising && shoot && objw->bun0 != 7 && objw->bun0 != 27 && objw->bun0 != 40) {
        SetKazd(objw);
        ySeKeyOn(kSeShot, objw->posi, 0);
        objw->bun0 = 7;
        h->timer = 0;
      }
    } else if (!hurt_rising) {
      carried_air_actions(objw, h, held, shoot, jump_pressed, 0, false);
    }
  }
  if (objw->bun0 == 27) Hero_SJump_Sub(objw, h);
}

}  // namespace

void rvKpInitJyuryoku() {
  pwpJyuVec[0] = 0.0f;
  pwpJyuVec[1] = 1.0f;
  pwpJyuVec[2] = 0.0f;
}

void rvKpGetJyuryoku(FVECTOR* vec) {
  const float* v = *vec;
  const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (len == 0.0f) return;  // no direction: gravity keeps its own
  pwpJyuVec[0] = v[0] / len;
  pwpJyuVec[1] = v[1] / len;
  pwpJyuVec[2] = v[2] / len;
}

float KpAshi_HitSub(_objwork* objw, FVECTOR*, int*, short* kage_flag, int* phcode) {
  HERO_WORK* const h = work_of(objw);
  objw->reg4 = 0;
  *kage_flag = 0;
  *phcode = 0;
  FMATRIX m;
  foot_frame(m, objw);
  FVECTOR a = {0.0f, -16.0f, 0.0f, 1.0f};
  FVECTOR b = {0.0f, h->jumpspd_limit + 16.0f, 0.0f, 1.0f};
  sceVu0ApplyMatrix(a, m, a);
  sceVu0ApplyMatrix(b, m, b);
  for (int i = 0; i < 3; ++i) {
    a[i] += objw->posi[i];
    b[i] += objw->posi[i];
  }
  const float d = RayCrsJudgzNL(a, b);
  print1(2, 22, "dist = %f", static_cast<double>(d));
  // The distance counts from 16 units above posi, so the limit of 32 accepts a floor up to 16
  // units below it. A fall faster than PIR_GRAVITY uses jumpspd_limit instead.
  const float limit = objw->spd[1] > PIR_GRAVITY ? h->jumpspd_limit : kContact;
  return d > limit ? kNoHit : d;
}

float KpAshi_HitCheck(_objwork* objw, int*, int*) {
  short kage = 0;
  int phcode = 0;
  const float d = KpAshi_HitSub(objw, nullptr, nullptr, &kage, &phcode);
  if (d != kNoHit) work_of(objw)->yuka_hit = 2;
  return d;
}

void KpHero_JumpDown_Sub(_objwork* objw, HERO_WORK* herow) {
  if (rvDG.hitmap_flag) return;
  const float d = (objw->bun0 == 27 || objw->bun0 == 40) ? kNoHit : KpAshi_HitCheck(objw, nullptr, nullptr);
  if (!(d < kNoHit)) return;
  if (objw->bun0 == 7) {
    objw->bun0 = 6;
  } else {
    herow->timer = 0;
    objw->bun0 = holding(objw) ? 16 : 1;
    // The landing speed has to be read here, before spd[1] is cleared below.
    if (objw->spd[1] >= kHardLanding) {
      objw->bun0 = 3;
      herow->timer = 0;
      herow->count = 0;
    }
  }
  herow->spflag2 &= ~(0x1 | 0x4);
  objw->reg0 &= ~PIR_R0_NO_SJ;
  herow->timer = 0;
  FMATRIX m;
  foot_frame(m, objw);
  FVECTOR u = {0.0f, 1.0f, 0.0f, 0.0f};
  sceVu0ApplyMatrix(u, m, u);
  // The probe began 16 units above posi: d = 20 moves the hero 4 units down onto the floor, and d
  // = 10 lifts the hero 6 units out of it.
  for (int i = 0; i < 3; ++i) objw->posi[i] += (d - 16.0f) * u[i];
  objw->spd[1] = 0.0f;
}

void PirSlidePipe(_objwork* objw) {
  HERO_WORK* const h = work_of(objw);
  if (h == nullptr || ts_pt_check() == 1) return;
  h->lvl = GameGbl.kpd[0].lvl;
  h->trg = GameGbl.kpd[0].trg;

  rvSetPirwenShadow(objw);
  GetMichiVec(&objw->rtw, objw->muki);
  if (objw->bun0 != 6) {
    h->buki_muki = (h->lvl & h->right_move) ? 1 : (h->lvl & h->left_move) ? 2 : (h->lvl & PAD_DOWN) ? 3 : 0;
  }
  print1(0, 4, "RouteCnt = %x", GetMichinori(&objw->rtw) / FX12_ONE);
  print1(0, 5, "RouteNo = %d", objw->rtw.rtn);

  // Gravity follows the floor under the hero; a miss keeps the last one.
  FVECTOR from = {objw->posi[0] - kRayBack * pwpJyuVec[0], objw->posi[1] - kRayBack * pwpJyuVec[1],
                  objw->posi[2] - kRayBack * pwpJyuVec[2], 1.0f};
  FVECTOR dir = {pwpJyuVec[0], pwpJyuVec[1], pwpJyuVec[2], 0.0f};
  FVECTOR normal = {};
  const float dist = sbRayCrsJudgzN(normal, from, dir, kRayLength);
  const bool hit = dist != kNoHit;
  // The ray query only accepts faces whose normal points along the ray, so the normal leads into
  // the floor and serves as gravity without a change of sign.
  if (hit) {
    rvKpGetJyuryoku(&normal);
    for (int i = 0; i < 3; ++i) h->slant[i] = normal[i];
    print1(2, 11, "dist = %f", static_cast<double>(dist));
  } else {
    print1(2, 11, "NO HIT");
  }

  const float a = wrap(-_atan2(objw->muki[0], objw->muki[2]));
  rvDG.hitmap_flag = (h->lvl & PAD_R2) ? 1 : 0;
  board_steer(objw, h);
  objw->freg5 = a;
  // The inner wrap takes the short way round: from -3.0 to 3.0 the difference 6.0 becomes about
  // -0.28, and an eighth of that is added. freg5 keeps the unsmoothed angle.
  objw->rot[1] = wrap(objw->rot[1] + wrap(a - objw->rot[1]) * kSmooth);

  if (hit) {
    FMATRIX r;
    sceVu0UnitMatrix(r);
    sceVu0RotMatrixY(r, r, wrap(objw->rot[1] + kPi));
    FVECTOR n = {normal[0], normal[1], normal[2], 0.0f};
    sceVu0ApplyMatrix(n, r, n);
    // On a level floor n is (0, 1, 0), so the arctangent is pi/2 and the roll comes out as 0.
    const float s = wrap(_atan2(n[1], n[0]) - kPi / 2.0f);
    objw->rot[2] += wrap(s - objw->rot[2]) * kSmooth;
    objw->freg6 = s;
    const float f = wrap(_atan2(n[2], std::sqrt(n[0] * n[0] + n[1] * n[1])));
    objw->rot[0] += wrap(f - objw->rot[0]) * kSmooth;
    objw->freg4 = 0.0f;
  }
  for (int i = 0; i < 3; ++i) objw->rot[i] = wrap(objw->rot[i]);

  FVECTOR v = {0.0f, 0.0f, kThrust, 1.0f};
  if (h->lvl & PAD_UP) {
    v[2] = kThrustPush;
  } else if (h->lvl & PAD_DOWN) {
    v[2] = kThrustBrake;
  }
  print1(2, 24, "angz = %f", static_cast<double>(wrap(objw->rot[2])));
  FMATRIX m;
  sceVu0UnitMatrix(m);
  // Steering turns the thrust first, in the board's own plane; the tilt and then the heading carry
  // it into the world.
  sceVu0RotMatrixY(m, m, -objw->freg1);
  sceVu0RotMatrixX(m, m, -objw->rot[0]);
  sceVu0RotMatrixZ(m, m, -objw->rot[2]);
  sceVu0RotMatrixY(m, m, _atan2(objw->muki[0], objw->muki[2]));
  sceVu0ApplyMatrix(v, m, v);
  FVECTOR p0 = {objw->posi[0], objw->posi[1], objw->posi[2], 1.0f};
  FVECTOR p1 = {objw->posi[0] + 128.0f * v[0], objw->posi[1] + 128.0f * v[1], objw->posi[2] + 128.0f * v[2], 1.0f};
  _rvDraw3DLine(p0, p1, static_cast<int>(kLineFrom), static_cast<int>(kLineTo));

  bool jump_pressed = (h->trg & PIR_KEY_JUMP) != 0;
  if ((jump_pressed && objw->spd[1] == 0.0f) || (h->trg & PAD_R1)) {
    objw->spd[1] = kJumpSpeed;
    // The press is used up here, as carried_air_actions would otherwise take it for a super jump
    // in the same frame.
    jump_pressed = false;
  }
  flutter_start(objw, h, false);
  sbbHero_Jump_Sub(objw, h);
  actions(objw, h, jump_pressed);

  MichiBunki2(&objw->rtw, objw->posi);
  objw->spd[0] += v[0];
  objw->spd[2] += v[2];
  // spd[1] is the speed along gravity, so the world y part of the slide needs freg2 as its own
  // accumulator.
  objw->freg2 += v[1];
  objw->posi[0] += objw->spd[0];
  objw->posi[1] += objw->freg2;
  objw->posi[2] += objw->spd[2];
  print1(2, 15, "spd[1] = %f", static_cast<double>(objw->spd[1]));

  // Landing is tested only while falling, and before the gravity step, so a landing that clears
  // spd[1] leaves the hero on the floor just found.
  if (objw->spd[1] > 0.0f) KpHero_JumpDown_Sub(objw, h);
  for (int i = 0; i < 3; ++i) objw->posi[i] += pwpJyuVec[i] * objw->spd[1];

  if (objw->bun0 == 20 && h->count < kFlutterFrames) {
    objw->spd[0] /= kFlutterFriction;
    objw->spd[2] /= kFlutterFriction;
  }
  objw->spd[0] /= kFriction;
  objw->freg2 /= kFriction;
  objw->spd[2] /= kFriction;
  h->count += 1;
  objw->rtw.mcn = GetMichinori(&objw->rtw);
}
