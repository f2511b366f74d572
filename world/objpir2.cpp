/*
 * Drives the behind slide's board by forces in x and z: thrust and slope push are added to spd,
 * friction divides it, and spd moves posi. The route record supplies the heading that the board
 * turns back toward. Gravity is added even on the ground, and the floor check then zeroes spd[1]
 * again, so tests for spd[1] == 0 belong before sbbHero_Jump_Sub. h->count times both the shot
 * actions and the flutter's extra drag.
 */
#include "world/objpir2.h"

#include <cmath>
#include <cstring>

#include "bosses/dvgbl.h"
#include "events/tspall.h"
#include "platform/dma/libdma.h"
#include "platform/ee/arith.h"
#include "platform/kernel/kernel.h"
#include "platform/vu/libvu0.h"
#include "render/gspacket.h"
#include "render/packet.h"
#include "system/gamework.h"
#include "system/se.h"
#include "world/herosub.h"
#include "world/k_math.h"
#include "world/objkazd.h"
#include "world/pirhit.h"
#include "world/pirmodel.h"
#include "world/pirslide.h"
#include "world/raycrs.h"
#include "world/route.h"

using namespace pirslide;

namespace {

// Thrust and friction together set the cruising speed. On a level floor spd settles near 0.32 /
// 0.03 = 10.7 after friction, about 11.7 when pushing and 7.3 when braking.
constexpr float kThrust = 0.32f, kThrustPush = 0.35f, kThrustBrake = 0.32f - 0.1f;
constexpr float kFriction = 1.03f, kFlutterFriction = 1.08f;
constexpr int kFlutterFrames = 25;
constexpr float kSmooth = 0.125f;
constexpr float kSlopePush = 0.2f;
constexpr float kJumpFloor = 0.4f;
constexpr int kInvincible = 60;
constexpr int kShotFrames = 16;
constexpr int kLongFallVision = 0x0504;
constexpr float kLongFallLimit = 27.5f;

u64 surface_word(int st) {
  if (st == 1) return 0x4B04B00DA39701;
  if (st == 5) return 0x0B312C0DA19F03;
  if (st == 14) return 0x4B04B00DA19F01;
  return 0x4B04B00DA19F02;
}

// A word of 0 means no skid sound; rvPirPsslwt tests for it before playing.
u64 skid_word(int st) {
  if (st == 1) return 0;
  if (st == 5) return 0x1900640EA0A002;
  if (st == 14) return 0x1900640EA0A000;
  return 0x1900640EA0A001;
}

// Turns v about y by angle r (a unit matrix rotated about y).
void turn_y(FVECTOR out, const FVECTOR v, float r) {
  FMATRIX m;
  sceVu0UnitMatrix(m);
  sceVu0RotMatrixY(m, m, r);
  sceVu0ApplyMatrix(out, m, v);
}

// Actions of the frame (after the gravity step).
void actions(_objwork* objw, HERO_WORK* h, bool jump_pressed) {
  const bool shoot = (h->trg & PIR_KEY_SHOT) != 0;
  const bool noshot = (h->gimm_flag & PIR_GIMM_NOSHOT) != 0;
  _objwork* const held = holding(objw) ? h->mochifuku.get() : nullptr;
  // Gravity was added just before, so even a standing board has some downward speed here;
  // kGroundBand keeps it in the ground branch.
  const bool airborne =
      objw->spd[1] < 0.0f || objw->spd[1] > kGroundBand || (objw->reg0 & PIR_R0_AIR) || objw->bun0 == 40;
  if (airborne) {
    const bool hurt_rising = objw->bun0 == 10 && objw->spd[1] < 0.0f;
    if (!holding(objw)) {
      if (objw->bun0 == 15) objw->bun0 = 2;
      if (!hurt_rising && shoot && objw->bun0 != 7 && objw->bun0 != 27 && objw->bun0 != 40) {
        // Where shots are barred the action and its timing still run, but no bullet or sound is
        // made.
        if (!noshot) {
          SetKazd(objw);
          ySeKeyOn(kSeShot, objw->posi, 0);
        }
        objw->bun0 = 7;
        h->timer = h->count = 0;
      }
    } else if (!hurt_rising) {
      carried_air_actions(objw, h, held, shoot, jump_pressed, kSeThrowFacing, true);
    }
    if (objw->bun0 == 27) Hero_SJump_Sub(objw, h);
  } else if (objw->bun0 != 6 && objw->bun0 != 35 && objw->bun0 != 40 && shoot) {
    h->timer = h->count = 0;
    if (held != nullptr) {
      ySeKeyOn(kSeThrowFacing, objw->posi, 0);
      held->reg2 |= 0x40;
      objw->bun0 = 8;
    } else {
      if (!noshot) {
        SetKazd(objw);
        ySeKeyOn(kSeShot, objw->posi, 0);
      }
      objw->bun0 = 6;
    }
  }
  // count was reset when the shot or throw began, so actions 6 to 9 give way to 11 after 16
  // frames, on the ground or in the air.
  if (objw->bun0 >= 6 && objw->bun0 <= 9 && h->count >= kShotFrames) objw->bun0 = 11;
}

}  // namespace

void PirSlideBehind(_objwork* objw) {
  HERO_WORK* const h = work_of(objw);
  if (h == nullptr || ts_pt_check() == 1) return;

  const float speed = horizontal_speed(objw);
  rolling_loop(objw, h, speed);
  print1(2, 20, "spd = %d", ee_ftoi(speed));
  const float vol = surface_loop(objw, h, speed, surface_word(stage()));
  print1(2, 10, "VAG_PSGLWT psslwt_vol = %f", static_cast<double>(vol));
  print1(2, 11, "VAG_PSGLWT pitch = %d", ee_ftoi(((speed * 50.0f - 360.0f) / 220.0f) * 400.0f - 200.0f));

  read_input(h);
  // This limit caps the fall speed in sbbHero_Jump_Sub and also lengthens the floor probe in
  // Ashi_HitSub, so both change together.
  if (GameGbl.vision == kLongFallVision) h->jumpspd_limit = kLongFallLimit;

  lives_damage_bounce(objw, h, kInvincible);
  if (h->gimm_flag & PIR_GIMM_HIDDEN) {
    // freg1 is added to the yaw that aims the thrust; clearing it drops any steering offset.
    if (h->gimm_flag & PIR_GIMM_SHRINK) objw->freg1 = 0.0f;
    print1(2, 20, "TAIHO");
    hidden_step(objw, h);
    return;
  }

  stop(h->se_id);
  stop(h->se_id2);
  GetMichiVec(&objw->rtw, objw->muki);
  if (objw->bun0 != 6) {
    // Right wins over left, and left over down. During action 6 the last value is kept.
    h->buki_muki = (h->lvl & h->right_move) ? 1 : (h->lvl & h->left_move) ? 2 : (h->lvl & PAD_DOWN) ? 3 : 0;
  }

  // The floor under the board; a miss keeps the last normal and skips the tilt.
  FVECTOR from = {objw->posi[0], objw->posi[1] - 16.0f, objw->posi[2], 1.0f};
  FVECTOR down = {0.0f, 1.0f, 0.0f, 0.0f};
  FVECTOR normal = {};
  const float dist = sbRayCrsJudgzN(normal, from, down, 32.0f);
  if (dist != kNoHit) {
    h->slant[0] = normal[0];
    h->slant[1] = normal[1];
    h->slant[2] = normal[2];
  }
  board_dust(objw, h, h->slant, speed);

  const float a = wrap(-_atan2(objw->muki[0], objw->muki[2]));
  // board_steer stands first so that it runs each frame; with vol tested first, a silent surface
  // would also switch off the steering.
  if (board_steer(objw, h) && vol != 0.0f) rvPirPsslwt(objw);
  objw->rot[1] = wrap(objw->rot[1] + wrap(a - objw->rot[1]) * kSmooth);

  if (dist != kNoHit && objw->spd[1] == 0.0f) {
    FVECTOR n = {normal[0], normal[1], normal[2], 0.0f};
    // Turns the floor normal into the board's own axes, so that x gives the sideways tilt and z
    // the pitch. A level floor (0, 1, 0) gives 0 for both s and f.
    turn_y(n, n, wrap(objw->rot[1] + kPi));
    const float s = wrap(_atan2(n[1], n[0]) - kPi / 2.0f);
    objw->rot[2] += (s - objw->rot[2]) * kSmooth;
    const float f = wrap(_atan2(n[2], std::sqrt(n[0] * n[0] + n[1] * n[1])));
    objw->rot[0] += wrap(f - objw->rot[0]) * kSmooth;
    // Slopes push the board across the route by s and along it by f. With a turned normal of (0.6,
    // 0.8, 0), s is about -0.64 and its sine -0.6, which gives a sideways push of 0.12 per frame.
    objw->spd[0] -= _cos(a) * _sin(s) * kSlopePush;
    objw->spd[2] -= _sin(a) * _sin(s) * kSlopePush;
    objw->spd[0] -= _sin(a) * _sin(f) * kSlopePush;
    objw->spd[2] += _cos(a) * _sin(f) * kSlopePush;
  }
  objw->rot[0] = wrap(objw->rot[0]);
  objw->rot[2] = wrap(objw->rot[2]);

  FVECTOR v = {0.0f, 0.0f, kThrust, 1.0f};
  if (h->lvl & h->up_move) {
    v[2] = kThrustPush;
  } else if ((h->lvl & h->down_move) || objw->bun0 == 10) {
    v[2] = kThrustBrake;
  }
  dv_GblBoss04CalledByPirwen(&v);
  // The thrust starts along z and is turned to where the board points, steering offset included,
  // so steering bends the path without a separate sideways force.
  turn_y(v, v, wrap(-(objw->rot[1] + objw->freg1)));

  bool jump_pressed = (h->trg & PIR_KEY_JUMP) != 0;
  // slant may come from an earlier frame if the probe missed. The limit of 0.4 bars jumps from
  // floors tilted more than about 66 degrees.
  if (jump_pressed && objw->spd[1] == 0.0f && h->slant[1] > kJumpFloor) {
    ySeKeyOn(kSeBoardJump, objw->posi, 0);
    objw->spd[1] = kJumpSpeed;
    jump_pressed = false;
  }
  flutter_start(objw, h, true);
  board_tricks(h);

  sbbHero_Jump_Sub(objw, h);
  actions(objw, h, jump_pressed);
  // A standing board also takes the first branch, because gravity has made spd[1] positive. If no
  // floor is found spd[1] stays, and the board starts to fall.
  if (objw->spd[1] > 0.0f) {
    Hero_JumpDown_Sub(objw, h);
  } else if (objw->spd[1] < 0.0f) {
    TenjoHit(objw, h);
  }
  touch_down(objw, h);

  MichiBunki2(&objw->rtw, objw->posi);
  objw->spd[0] += v[0];
  objw->spd[2] += v[2];
  objw->posi[0] += objw->spd[0];
  objw->posi[2] += objw->spd[2];
  // Runs after the horizontal move because it corrects the new position. Height is added last:
  // after a landing spd[1] is 0, so the board stays on the floor height just set.
  sbHeroKabeCheck(objw, h);
  objw->posi[1] += objw->spd[1];

  // The flutter's drag comes on top of the normal friction, so for its first 25 counts spd is
  // divided by about 1.11 per frame.
  if (objw->bun0 == 20 && h->count < kFlutterFrames) {
    objw->spd[0] /= kFlutterFriction;
    objw->spd[2] /= kFlutterFriction;
  }
  objw->spd[0] /= kFriction;
  objw->spd[2] /= kFriction;

  h->count += 1;
  objw->rtw.mcn = GetMichinori(&objw->rtw);
  if (h->center_time > 0.0f) {
    FVECTOR p;
    MichiPosi(&objw->rtw, p);
    // Dividing by the frames left gives equal steps that end on the route: an offset of 8 with 4
    // frames left closes by 2 each time if nothing else moves the board.
    objw->posi[0] += (p[0] - objw->posi[0]) / h->center_time;
    objw->posi[2] += (p[2] - objw->posi[2]) / h->center_time;
    h->center_time -= 1.0f;
  } else {
    h->center_time = 0.0f;
  }
}

void DrawPirBhd(_objwork* objw) {
  if (ts_pt_check() == 1) return;
  rvSetPirwenShadow(objw);
  DrawSfxPirwen_BH(objw);
}

void sbbHero_Jump_Sub(_objwork* objw, HERO_WORK* herow) {
  objw->spd[1] += PIR_GRAVITY;
  if (objw->spd[1] > herow->jumpspd_limit) objw->spd[1] = herow->jumpspd_limit;
  if (objw->bun0 == 20 || objw->bun0 == 21) {
    sbbHero_Todomari_Sub(objw, herow);
  } else if (objw->spd[1] >= -1.75f) {
    herow->spflag &= ~PIR_SP_HIGHJUMP;
  }
}

void sbbHero_Todomari_Sub(_objwork* objw, HERO_WORK* herow) {
  // The lift values and their end frames are nonzero only in mode 3; other modes still run
  // HeroFlutterLift, but with zeros.
  const bool behind = objw->bun1 == 3;
  const float early = behind ? 0.4876408f : 0.0f;
  const float late = behind ? 0.8360887f : 0.0f;
  const int early_end = behind ? 20 : 0;
  const int late_end = behind ? 35 : 0;
  HeroFlutterLift(objw, herow, early, late, early_end, late_end);
}

void rvPirPsslwt(_objwork* objw) {
  if (SysGbl.irqc % 5 != 0) return;
  if (const u64 w = skid_word(stage())) ySeKeyOn(w, objw->posi, 0);
}

void _rvSbDrawTTriangle(FVECTOR* vf0, FVECTOR* vf1, FVECTOR* vf2, FVECTOR* posi, FVECTOR* rot, u_int* rgba) {
  FMATRIX m;
  sceVu0UnitMatrix(m);
  sceVu0RotMatrixX(m, m, (*rot)[0]);
  sceVu0RotMatrixY(m, m, (*rot)[1]);
  sceVu0RotMatrixZ(m, m, (*rot)[2]);
  sceVu0TransMatrix(m, m, *posi);
  sceVu0MulMatrix(m, GameGbl.wsm, m);

  FVECTOR* pts[3] = {vf0, vf1, vf2};
  IVECTOR s[3];
  FVECTOR f[3];
  for (int i = 0; i < 3; ++i) {
    sceVu0RotTransPers(s[i], m, *pts[i], 0);
    sceVu0ITOF4Vector(f[i], s[i]);
  }
  // The triangle is dropped whole if a corner fails the screen test; nothing is cut to the edge.
  if (sceVu0ClipScreen3(f[0], f[1], f[2])) return;

  alignas(16) u_long pk[16];
  // Seven quadwords follow the DMA tag: one GIF tag and, for each corner, one of colour and one of
  // position. With the tag itself they fill pk exactly.
  u_long* q = gspk::dma_tag(pk, gspk::DMA_END, 7);
  q = gspk::gif_packed(q, 3, true, 0x24b, gspk::regs(SCE_GS_RGBAQ, SCE_GS_XYZ2));  // RGBAQ, XYZ2
  for (int i = 0; i < 3; ++i) {
    std::memcpy(&q[4 * i], rgba, 16);
    const u_int xyz[4] = {static_cast<u_int>(s[i][0]), static_cast<u_int>(s[i][1]), 0xffff, 0};
    std::memcpy(&q[2 + 4 * i], xyz, 16);
  }
  // DMA reads main memory, so the packet must leave the data cache first. The wait at the end is
  // needed because pk lies on the stack and must outlive the transfer.
  FlushCache(0);
  sceDmaSend(DmaChGIF, pk);
  sceDmaSync(DmaChGIF, 0, 0);
}
