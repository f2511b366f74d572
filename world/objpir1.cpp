/*
 * Moves the hero's board forward along a route in 20.12 fixed point and draws it. Each frame the
 * pad adjusts an acceleration, mispd_buf, which is added to the speed mispd; that speed advances
 * the route record rtw, and x and z are read back from it, while height follows spd[1] separately.
 * A spd[1] of exactly 0 means the board is on the ground, so the jump test comes before the
 * gravity step. The wall check runs before the route move because it may zero mispd and leave a
 * push in reg6.
 */
#include "world/objpir1.h"

#include <cmath>

#include "events/tspall.h"
#include "platform/ee/arith.h"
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
#include "world/tmddraw.h"

using namespace pirslide;

namespace {

// Route speeds of the board, 20.12 per frame.
constexpr s32 kLeastSpeed = 0x3000;
constexpr s32 kLimitTop = 0x4000;
// The values from kPush to kCoastTo act on mispd_buf, the amount added to mispd each frame, and
// not on the speed itself.
constexpr s32 kPush = 0x500, kPushTop = 0x6800;
constexpr s32 kGroundBrake = 0x200, kGroundBrakeLeast = 0x2000;
constexpr s32 kAirBrake = 0x400;
constexpr s32 kCoastDown = 0x80, kCoastUp = 0x100, kCoastTo = 0x4000;
constexpr s32 kFlutterStep = 0x200, kFlutterRelax = 0x100, kFlutterMid = 0x2000;
constexpr s32 kFlutterTop = 0x3800, kFlutterLeast = 0x800, kFlutterEnd = 0x4000;
constexpr int kFlutterFrames = 25;
constexpr int kInvincible = 120;

u64 surface_word(int st) {
  if (st == 5) return 0x0B312C0DA19F03;
  if (st == 14) return 0x4B04B00DA19F01;
  return 0x4B04B00DA19F02;
}

// The speed limit of the slope: steeper downhill runs faster, up to 0x4000.
s32 speed_limit(const float* muki) {
  // y grows downward, so downhill has a positive muki[1]: 0.25 gives 0x3000 + 0x800 = 0x3800, 0.5
  // reaches the cap, and an uphill -0.5 lowers the limit to 0x2000.
  const s32 lim = kLeastSpeed + ee_ftoi(2.0f * muki[1] * 4096.0f);
  return lim > kLimitTop ? kLimitTop : lim;
}

void push(HERO_WORK* h) {
  h->mispd_buf += kPush;
  if (h->mispd_buf > kPushTop) h->mispd_buf = kPushTop;
}
void ground_brake(HERO_WORK* h) {
  h->mispd_buf -= kGroundBrake;
  // The floor also lifts: a mispd_buf of 0 goes straight to 0x2000, so a board braking on the
  // ground keeps being driven forward, while air_brake may run down to 0.
  if (h->mispd_buf < kGroundBrakeLeast) h->mispd_buf = kGroundBrakeLeast;
}
void air_brake(HERO_WORK* h) {
  h->mispd_buf -= kAirBrake;
  if (h->mispd_buf < 0) h->mispd_buf = 0;
}
void coast(HERO_WORK* h) {
  // Both steps land exactly on 0x4000 from the values set here: 80 frames down from 0x6800, 32
  // frames up from 0x2000.
  if (h->mispd_buf > kCoastTo) {
    h->mispd_buf -= kCoastDown;
  } else if (h->mispd_buf < kCoastTo) {
    h->mispd_buf += kCoastUp;
  }
}

bool hurt_or_carried(int act) { return act == 10 || act == 35; }

// Changes mispd_buf from the pad, then bounds the mispd left by the previous frame. This frame's
// acceleration is added later, so the distance moved can exceed the limit: on a level route mispd
// is held at 0x3000, and a coasting mispd_buf of 0x4000 makes the move 0x7000.
void board_speed(_objwork* objw, HERO_WORK* h) {
  const int act = objw->bun0;
  const bool right = (h->lvl & PAD_RIGHT) != 0, left = (h->lvl & PAD_LEFT) != 0;
  if (act == 20) {
    // the flutter's own rule follows the gravity step
  } else if (objw->spd[1] == 0.0f) {
    if (right) {
      push(h);
      if (!hurt_or_carried(act)) h->buki_muki = 0;
    } else if (left) {
      ground_brake(h);
      if (!hurt_or_carried(act)) h->buki_muki = 1;
    } else if (act == 10) {
      ground_brake(h);
    } else {
      coast(h);
    }
  } else if (right) {
    push(h);
  } else if (left || act == 10) {
    air_brake(h);
    if (!hurt_or_carried(act)) h->buki_muki = 1;
  } else {
    coast(h);
  }
  const s32 limit = speed_limit(objw->muki);
  // The minimum comes before the limit so that the limit wins: uphill, a speed raised to 0x3000
  // can still be cut to 0x2000. The flutter is exempt from the minimum because it may slow to
  // 0x800.
  if (act != 20 && h->mispd < kLeastSpeed) h->mispd = kLeastSpeed;
  if (h->mispd > limit) {
    h->mispd = limit;
    print1(2, 11, "Speed MAX!! = %x", h->mispd);
  } else {
    print1(2, 11, "Speed UP    = %x", h->mispd);
  }
  print1(2, 16, "spdlimit = %x", limit);
  print1(2, 18, "Muki = %d", h->Muki);
}

// Replaces mispd_buf during the flutter, steering mispd by small steps toward 0x2000 when neither
// direction is held. From count 25 on, mispd is set to 0x4000 with no acceleration, whatever the
// pad says.
void flutter_speed(_objwork* objw, HERO_WORK* h) {
  if (objw->bun0 != 20) return;
  if (h->lvl & PAD_RIGHT) {
    h->mispd_buf = kFlutterStep;
    if (h->mispd > kFlutterTop) h->mispd = kFlutterTop;
  } else if (h->lvl & PAD_LEFT) {
    h->mispd_buf = -kFlutterStep;
    if (h->mispd < kFlutterLeast) h->mispd = kFlutterLeast;
  } else if (h->mispd > kFlutterMid) {
    h->mispd_buf = -kFlutterRelax;
  } else if (h->mispd < kFlutterMid) {
    h->mispd_buf = kFlutterRelax;
  }
  if (h->count >= kFlutterFrames) {
    h->mispd_buf = 0;
    h->mispd = kFlutterEnd;
  }
}

void actions(_objwork* objw, HERO_WORK* h, bool jump_pressed) {
  const bool shoot = (h->trg & PIR_KEY_SHOT) != 0;
  const bool noshot = (h->gimm_flag & PIR_GIMM_NOSHOT) != 0;
  _objwork* const held = holding(objw) ? h->mochifuku.get() : nullptr;
  // The gravity step has already run, so a small downward speed up to kGroundBand still counts as
  // standing on the ground.
  const bool airborne =
      objw->spd[1] < 0.0f || objw->spd[1] > kGroundBand || (objw->reg0 & PIR_R0_AIR) || objw->bun0 == 40;
  if (airborne) {
    const bool hurt_rising = objw->bun0 == 10 && objw->spd[1] < 0.0f;
    if (!holding(objw)) {
      if (objw->bun0 == 15) objw->bun0 = 2;
      if (!hurt_rising && objw->bun0 != 7 && objw->bun0 != 27 && shoot && objw->bun0 != 40 && !noshot) {
        SetKazd(objw);
        ySeKeyOn(kSeShot, objw->posi, 0);
        // 7 is the air form of the shot and 6 the ground form. Hero_JumpDown_Sub turns 7 into 6 on
        // landing, and a jump during 6 turns it into 7.
        objw->bun0 = 7;
        h->timer = 0;
      }
    } else if (!hurt_rising) {
      carried_air_actions(objw, h, held, shoot, jump_pressed, kSeThrowSide, true);
    }
    if (objw->bun0 == 27) Hero_SJump_Sub(objw, h);
  } else if (objw->bun0 != 6 && objw->bun0 != 35 && objw->bun0 != 40 && shoot && !noshot) {
    h->timer = 0;
    if (held == nullptr) {
      SetKazd(objw);
      ySeKeyOn(kSeShot, objw->posi, 0);
      objw->bun0 = 6;
    } else {
      ySeKeyOn(kSeThrowSide, objw->posi, 0);
      h->count = 0;
      held->reg2 |= 0x40;
      objw->bun0 = h->michispd == 0 ? 8 : 18;
    }
  }
  if (objw->bun0 == 6) Hero_Shot_Sub(objw, h);
}

}  // namespace

void PirSlideSide(_objwork* objw) {
  HERO_WORK* const h = work_of(objw);
  if (h == nullptr) return;
  print1(2, 20, "rot[1] = %f", static_cast<double>(objw->rot[1]));
  if (ts_pt_check() == 1) return;

  read_input(h);
  board_tricks(h);

  // The floor under the board; a miss keeps the last normal.
  FVECTOR from = {objw->posi[0], objw->posi[1] - 16.0f, objw->posi[2], 1.0f};
  FVECTOR down = {0.0f, 1.0f, 0.0f, 0.0f};
  FVECTOR normal = {};
  if (sbRayCrsJudgzN(normal, from, down, 32.0f) != kNoHit) {
    h->slant[0] = normal[0];
    h->slant[1] = normal[1];
    h->slant[2] = normal[2];
  }

  // spd[0] and spd[2] still hold the distance covered in the previous frame, so the sounds and
  // dust follow that movement.
  const float speed = horizontal_speed(objw);
  rolling_loop(objw, h, speed);
  surface_loop(objw, h, speed, surface_word(stage()));
  board_dust(objw, h, h->slant, speed);

  lives_damage_bounce(objw, h, kInvincible);
  if (hidden_step(objw, h)) return;

  stop(h->se_id);
  stop(h->se_id2);
  // Both are chosen afresh each frame; without input the board faces along the route.
  h->Muki = h->buki_muki = 0;
  GetMichiVec(&objw->rtw, objw->muki);
  if (objw->bun0 != 6) {
    if (h->lvl & PAD_DOWN) {
      h->Muki = 1;
    } else if (h->lvl & PAD_UP) {
      h->Muki = 2;
    }
  }

  // The model pitches with the route.
  const float target = wrap(kPi / 2.0f - _atan2(GetVectorLenXZ(objw->muki), objw->muki[1]));
  objw->rot[0] = wrap(objw->rot[0] + wrap(target - objw->rot[0]) / 16.0f);

  board_speed(objw, h);
  if (h->Muki == 1 || h->Muki == 2) {
    h->buki_muki = 0;
  } else if (h->Muki == 0) {
    objw->reg0 &= ~PIR_R0_HOLD_STOP;
  }

  bool jump_pressed = (h->trg & PIR_KEY_JUMP) != 0;
  if (jump_pressed && objw->spd[1] == 0.0f) {
    h->count = 0;
    ySeKeyOn(kSeBoardJump, objw->posi, 0);
    objw->spd[1] = kJumpSpeed;
    if (objw->bun0 == 6) {
      objw->bun0 = 7;
    } else if (objw->bun0 != 40) {
      objw->bun0 = 2;
    }
    // The press is used up here; otherwise actions would pass the same press to
    // carried_air_actions in the frame of the jump.
    jump_pressed = false;
  }
  flutter_start(objw, h, true);
  Hero_Jump_Sub(objw, h);
  actions(objw, h, jump_pressed);
  flutter_speed(objw, h);

  // HeroKabeCheck casts its rays along ang, so ang must be set before that call.
  objw->ang[0] = objw->muki[0];
  objw->ang[1] = 0.0f;
  objw->ang[2] = objw->muki[2];
  if ((h->buki_muki == 0 && h->mispd < 0) || (h->buki_muki == 1 && h->mispd > 0)) {
    objw->ang[0] = -objw->ang[0];
    objw->ang[2] = -objw->ang[2];
  }

  // The share of gravity along the slope, in 20.12 and divided by 16: positive downhill, negative
  // uphill, 0 on the level.
  s32 pull = ee_ftoi(static_cast<float>(ee_ftoi(objw->muki[1] * PIR_GRAVITY * 4096.0f)) * 0.0625f);
  if (h->mispd != 0) {
    if ((objw->reg0 & (PIR_R0_HOLD | PIR_R0_HOLD_FREEZE)) == (PIR_R0_HOLD | PIR_R0_HOLD_FREEZE)) {
      h->mispd_buf = h->mispd = 0;
      pull = 0;
    } else {
      HeroKabeCheck(objw, h);
      if (h->mispd == 0) {
        // HeroKabeCheck clears mispd but not mispd_buf. Without these two resets the sums below
        // would drive the board into the wall in the same frame.
        h->mispd_buf = 0;
        pull = 0;
      }
    }
  }

  // The wall push lasts one frame, so reg6 is cleared once it has moved the route record.
  if (objw->reg6 != 0) MichiMove(&objw->rtw, objw->reg6);
  objw->reg6 = 0;
  objw->posi[1] += objw->spd[1];
  if (objw->spd[1] > 0.0f) {
    Hero_JumpDown_Sub(objw, h);
  } else if (objw->spd[1] < 0.0f) {
    TenjoHit(objw, h);
  }
  // Tested after the floor check, so a board that lands in this frame already gets the slope's
  // pull, while one still in the air gets none.
  if (objw->spd[1] == 0.0f) h->mispd += pull;
  h->mispd += h->mispd_buf;
  touch_down(objw, h);

  print1(2, 14, "Speed = %x", h->mispd);
  // The old position is kept because x and z come from the route; their difference becomes spd,
  // including any wall push applied above.
  const float x0 = objw->posi[0], z0 = objw->posi[2];
  MichiMove(&objw->rtw, h->mispd);
  MichiPosiXZ(&objw->rtw, objw->posi);
  objw->spd[0] = objw->posi[0] - x0;
  objw->spd[2] = objw->posi[2] - z0;
  h->count += 1;
  objw->rtw.mcn = GetMichinori(&objw->rtw);
}

void DrawPirSide(_objwork* objw) {
  HERO_WORK* const h = work_of(objw);
  if (h == nullptr) return;
  print1(37, 26, "posi x : %d", ee_ftoi(objw->posi[0]));
  print1(37, 27, "     y : %d", ee_ftoi(objw->posi[1]));
  print1(37, 28, "     z : %d", ee_ftoi(objw->posi[2]));
  print1(0, 4, "RouteCnt = %x", GetMichinori(&objw->rtw) / FX12_ONE);
  print1(0, 5, "RouteNo = %d", objw->rtw.rtn);
  if (ts_pt_check() == 1) {
    // Keeps the model's heading up to date, half a turn from the route direction, although nothing
    // is drawn in this case.
    objw->rot[1] = wrap(wrap(_atan2(objw->muki[0], objw->muki[2]) + kPi));
    return;
  }
  rvSetPirwenShadow(objw);
  DrawSfxPirwen_SS(objw);
}
