/*
 * Runs the hero's frame. ObjPir picks set-up, the normal mode or a slide by bun1, and ObjMain
 * carries the normal mode from pad input through speed, wall checks, jump start and action step to
 * the floor check and the new position. Along the ground the hero is a place on a route (rtw)
 * moved by mispd, while his height is kept apart in posi[1] and spd[1]. A spd[1] of exactly 0
 * stands for being on the ground, and many choices rest on it. The steps pass results on through
 * HERO_WORK and the flags in reg0, so their order matters.
 */
#include "world/objpir0.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "events/tsevent.h"
#include "platform/ee/arith.h"
#include "render/map.h"
#include "stage/gimwind.h"
#include "stage/ugzako.h"
#include "stage/zballoon.h"
#include "system/debugtext.h"
#include "system/gameflow.h"
#include "system/gamesound.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "system/se.h"
#include "system/sound.h"
#include "world/camera.h"
#include "world/gim_route.h"
#include "world/gimsys.h"
#include "world/herosub.h"
#include "world/k_math.h"
#include "world/objkazd.h"
#include "world/objpir1.h"
#include "world/objpir2.h"
#include "world/pirhit.h"
#include "world/pirmiss.h"
#include "world/pirmodel.h"
#include "world/pirpipe.h"
#include "world/route.h"

// At 1 it ends ObjMain early, after the pad has been read and the per-frame fields reset, so the
// hero stands still.
int DebTestOn;

namespace {

// Sound words of the hero, as the sound-word packer lays them out: note in
// bits 0-7, program 8-14 of the main bank, voice group 16-19, flags 24-31,
// bend ranges from bit 32.
constexpr u64 kSeShot = 0x4B04B00CA10000;
constexpr u64 kSeJump = 0x4B04B00CA10001;
constexpr u64 kSeFlutter = 0x4B04B00CA10004;
constexpr u64 kSeSuperJump = 0x4B04B00CA2010F;
constexpr u64 kSeSuperJumpBoost = 0x4B04B00CA20113;
constexpr u64 kSeThrowSide = 0x4B04B00CA20110;
constexpr u64 kSeThrowFacing = 0x0CA20100;
constexpr u64 kSeDamage = 0x4B04B00CA20117;
constexpr u64 kSeBounceLoop = 0x4B04B00DA30204;
constexpr u64 kSeBounceVoice[3] = {0x4B04B00CA20111, 0x4B04B00CA20112, 0x4B04B00CA20103};
constexpr u64 kSeGrowLoop = 0x4B04B00DA30200;
constexpr u64 kSeGrow = 0x20030CA20101;
constexpr u64 kSeFallWind = 0x4B04B00DA30205;
constexpr u64 kSeFallWindHiss = 0x4B04B00DA30202;
constexpr u64 kSeStep = 0x4B04B018A10009;

constexpr float kPi = 3.141592f;
constexpr float k2Pi = 6.283184f;
constexpr float kNoFloor = 65535.0f;

// Route speeds are 20.12 fixed point per frame: 0x2800 is 2.5 units, 0x5000 is 5 and 0x200 is
// 0.125.
constexpr s32 kStartSpeed = 0x2800;
constexpr s32 kTopSpeed = 0x5000;
constexpr s32 kFlatGain = 25;
constexpr s32 kFlatLoss = 0x60;
constexpr s32 kDownhillGain = 0x700;
constexpr s32 kUphillLoss = 0x80;
constexpr s32 kTurnBrake = 0x300;
constexpr s32 kTurnBrakeLeast = 0x200;
constexpr s32 kCoastLoss = 0x200;
constexpr s32 kAirStart = 0x1000;
constexpr s32 kAirStep = 0x200;
constexpr s32 kWipeWalk = 0x2000;

// Negative speeds go up. The two bounce jumps are 1.5 and 3 times this one.
constexpr float kJumpSpeed = -9.75f;
constexpr float kBounceJump = -14.625f;
constexpr float kBounceFloorJump = -29.25f;
constexpr float kFlutterEntry = 1.0483398f;
constexpr float kFlutterFrom = 2.0f;
constexpr float kFallStart = 5.0f;
constexpr int kFallFrames = 6;
constexpr float kDamageJump = -6.5f;
constexpr int kDamageTime = 60;
constexpr float kFootLimit = 8.0f;
constexpr float kSlideLimit = 20.0f;
constexpr float kFallWindSpeed = 8.0f;

// Area 0x0202's long drop lets the hero fall faster.
constexpr int kLongDropVision = 0x0202;
// Bounds in whole route units, compared with mcn after its 12 fraction bits are shifted out.
constexpr s32 kLongDropFrom = 2369, kLongDropTo = 63496;
constexpr float kLongDropLimit = 12.0f;

HERO_WORK* work_of(_objwork* objw) { return static_cast<HERO_WORK*>(objw->Work.get()); }

template <class... A>
void print1(int x, int y, const char* fmt, A... args) {
  UgPrint(1, static_cast<short>(x), static_cast<short>(y), scr_p[1], const_cast<char*>(fmt), args...);
}

bool event_or_front_end() { return ts_pt_check() == 1 || (GameGbl.vision >> 8) >= 30; }

// -1 marks a handle with no sound. Resetting it here keeps a later call from releasing the same
// key again.
void stop(s32& se) {
  if (se == -1) return;
  ySeKeyOff(se);
  se = -1;
}

void negate_xyz(float* v) {
  v[0] = -v[0];
  v[1] = -v[1];
  v[2] = -v[2];
}

bool one_of(int v, std::initializer_list<int> set) {
  for (int s : set)
    if (v == s) return true;
  return false;
}

// A moving object without a gimmick record has no kind.
int gimmick_kind(_objwork* box) { return box->gimmick ? gmGetGimType(box) : 0; }

// The held enemy when there is one to act on.
_objwork* held_enemy(const _objwork* objw, HERO_WORK* herow) {
  // Both the hold bit and the pointer must be set. With the bit alone the result is null, and
  // callers treat the hero as empty-handed.
  return (objw->reg0 & PIR_R0_HOLD) ? herow->mochifuku.get() : nullptr;
}

// The pad bits that mean right and left; exchanged upside down.
struct Sides {
  s32 right, left;
};

// ---- the normal mode, in the order of its frame

void shrink_and_grow(_objwork* objw, HERO_WORK* h) {
  u32& g = h->gimm_flag;
  if (g & PIR_GIMM_SHRINK) {
    h->timer = 0;
    g = (g & ~PIR_GIMM_SHRINK) | PIR_GIMM_SHRINKING;
    stop(h->se_id);
    stop(h->se_id2);
    h->b_action = 0;
  }
  // The scale runs from 1.0 at timer 0 to 0.1 at timer 9, then stays there until growing is asked
  // for.
  if ((g & PIR_GIMM_SHRINKING) && h->timer < 10) {
    h->Scale[0] = h->Scale[1] = h->Scale[2] = static_cast<float>(10 - static_cast<int>(h->timer)) / 10.0f;
  }
  if (g & PIR_GIMM_GROW) {
    h->se_id = ySeKeyOn(kSeGrowLoop, objw->posi, 0);
    ySeKeyOn(kSeGrow, objw->posi, 0);
    h->timer = 0;
    // The shrinking bit goes too, otherwise both branches would write the scale.
    g = (g & ~(PIR_GIMM_GROW | PIR_GIMM_SHRINKING)) | PIR_GIMM_GROWING;
  }
  if (g & PIR_GIMM_GROWING) {
    // Timer 8 gives half size; at 16 the scale is set to exactly 1 and the growing ends.
    if (h->timer < 16) {
      h->Scale[0] = h->Scale[1] = h->Scale[2] = static_cast<float>(h->timer) / 16.0f;
    } else {
      h->Scale[0] = h->Scale[1] = h->Scale[2] = 1.0f;
      g &= ~PIR_GIMM_GROWING;
    }
  }
  // ObjMain leaves early while the hero is hidden and never reaches its own timer step, so the
  // count is kept here.
  h->timer += 1;
}

void falling_wind_on(_objwork* objw, HERO_WORK* h) {
  h->se_id4 = ySeKeyOn(kSeFallWind, objw->posi, 0);
  h->se_id5 = ySeKeyOn(kSeFallWindHiss, objw->posi, 0);
}

void bounce_sounds(_objwork* objw, HERO_WORK* h) {
  if (!(h->gimm_flag & PIR_GIMM_BOUNCED)) {
    // The bounce loop lasts through the rise and stops once the hero starts to fall.
    if (objw->spd[1] > 0.0f) stop(h->se_id3);
    return;
  }
  stop(h->se_id4);
  stop(h->se_id5);
  // Clearing the bit lets the falling wind start again on the next fast fall.
  h->rakka_flag &= ~0x1;
  if (h->se_id3 == -1) h->se_id3 = ySeKeyOn(kSeBounceLoop, objw->posi, 0);
  h->gimm_flag &= ~PIR_GIMM_BOUNCED;
  // The three voices take turns: a count of 4 picks index 1. The unsigned cast keeps the index in
  // range even if the count goes negative.
  ySeKeyOn(kSeBounceVoice[static_cast<u32>(h->dai_se_cnt) % 3], objw->posi, 0);
  h->dai_se_cnt += 1;
}

// While an area change wipes out or in, the hero walks through the link
// instead of its frame; true when it did.
bool wipe_walk(_objwork* objw, HERO_WORK* h) {
  const rvWIPE_WRK& w = GameGbl.wipe;
  // Tested for equality, so a wipe counting through 60 starts these sounds once; starting them
  // again would overwrite handles still needed to stop them.
  if (w.outtime == 60 && (w.flag & 0x4)) falling_wind_on(objw, h);
  if (w.outtime > 0 && !(w.flag & 0x4)) {
    if (h->motcnt == 10.0f || h->motcnt == 30.0f) ySeKeyOn(kSeStep, nullptr, 0);
    switch (w.imuki) {
      case 1:
        // Moves 2 units a frame along the route, and case 2 goes the other way. Cases 3 and 4
        // change the facing but not the route position.
        MichiMove(&objw->rtw, kWipeWalk);
        break;
      case 2:
        MichiMove(&objw->rtw, -kWipeWalk);
        negate_xyz(objw->muki);
        break;
      case 3:
        h->door_muki = 3;
        h->Muki = 2;
        break;
      case 4:
        h->door_muki = 2;
        h->Muki = 1;
        break;
      default:
        break;
    }
    objw->rtw.mcn = GetMichinori(&objw->rtw);
    MichiPosiXZ(&objw->rtw, objw->posi);
    return true;
  }
  if (w.intime > 0 && !(w.flag & 0x8)) {
    switch (w.omuki) {
      case 2:
        MichiMove(&objw->rtw, -kWipeWalk);
        h->Muki = 0;
        h->door_muki = 1;
        h->buki_muki = 1;
        negate_xyz(objw->muki);
        break;
      case 1:
        MichiMove(&objw->rtw, kWipeWalk);
        h->Muki = 0;
        h->door_muki = 0;
        h->buki_muki = 0;
        break;
      case 3:
        h->door_muki = 3;
        h->Muki = 3;
        break;
      case 4:
        h->door_muki = 2;
        h->Muki = 1;
        break;
      default:
        break;
    }
    objw->rtw.mcn = GetMichinori(&objw->rtw);
    MichiPosi(&objw->rtw, objw->posi);
    return true;
  }
  return false;
}

void damage(_objwork* objw, HERO_WORK* h, int con) {
  if (!(rvDG.opflag & 0x4)) return;
  // InitDamageJump reads hitram to choose the knock-back side, so the bits are cleared after it. A
  // hit during the invulnerable time is cleared as well and does not wait for that time to end.
  if (objw->hitram & 0x3) {
    if (h->da_muteki < 1) {
      InitDamageJump(objw, h);
      h->tenmetu = h->da_muteki;
      ySeKeyOn(kSeDamage, objw->posi, 0);
      if (GameGbl.pirLife[con] > 0) GameGbl.pirLife[con] -= 1;
    }
    objw->hitram &= ~0x3;
  }
}

void pad_direction(_objwork* objw, HERO_WORK* h, Sides s) {
  const int act = objw->bun0;
  if (h->lvl & PAD_DOWN) {
    h->door_muki = 2;
    // A standing shot (6) keeps its facing, though door_muki still follows the pad.
    if (act != 6) h->Muki = 1;
  } else if (h->lvl & PAD_UP) {
    h->door_muki = 3;
    if (act != 6) h->Muki = 2;
  }
  int side = -1;  // 0 right, 1 left
  // Right wins when both sides are held. A side press also replaces the facing set by up or down
  // above.
  if (h->lvl & s.right) {
    side = 0;
  } else if (h->lvl & s.left) {
    side = 1;
  }
  if (side < 0) return;
  h->door_muki = static_cast<u32>(side);
  // In action 40 the hero may turn, but michispd stays 0 and he does not move.
  if (act == 40) {
    h->Muki = 0;
    h->buki_muki = static_cast<u32>(side);
  } else if (!one_of(act, {6, 10, 35, 40})) {
    h->Muki = 0;
    h->michispd = side == 0 ? PIR_PAD_SPEED : -PIR_PAD_SPEED;
    h->buki_muki = static_cast<u32>(side);
  }
}

// The slope's share of the ground speed: 3/4 of its tangent in 20.12,
// divided by 4.
s32 slope_gain(float saka) {
  // A tangent of 0.5 gives about 0.5 * 0.75 * 4096 / 4 = 384. The result is truncated, so a
  // tangent below about 1/768 gives 0 and counts as flat ground.
  float c = _cos(saka);
  if (c == 0.0f) c = 1.0f;
  return ee_ftoi(_sin(saka) / c * 3.0f * 0.25f * 4096.0f) / 4;
}

// The slope in 1/4096 turns, its whole part.
s32 slope_reading(float saka) { return ee_ftoi(saka * 4096.0f / k2Pi); }

// The pad asks for the forward direction on the ground. Below the start
// speed the run starts there at once, unless it is braking a fast run the
// other way; from the start speed on, uphill gains a little a frame up to
// the pad speed, and elsewhere a speed short of the pad speed jumps to it.
void ground_forward(HERO_WORK* h, float saka) {
  s32 a = slope_gain(saka);
  // The clamps are uneven: downhill may add up to 0x700 a frame, uphill takes at most 0x80.
  if (slope_reading(saka) >= 0) {
    if (a > kDownhillGain) a = kDownhillGain;
  } else if (a < -kUphillLoss) {
    a = -kUphillLoss;
  }
  s32 buf = h->mispd_buf;
  s32 d = a;
  // On the flat, speeds up to 0x60 above the pad speed are held, and anything faster loses 0x60 a
  // frame. An excess of 200 goes to 104, then to 8, and stays.
  if (a == 0) d = buf < PIR_PAD_SPEED ? kFlatGain : buf <= PIR_PAD_SPEED + kFlatLoss ? 0 : -kFlatLoss;
  if (buf < kStartSpeed) {
    if (buf < -kStartSpeed) {
      // Braking a run the other way: on the flat -0x4000 gets 25 + 0x300 = 793 and becomes -15591.
      d += kTurnBrake;
      if (d < 0) d = kTurnBrakeLeast;
    } else {
      // From rest on the flat this gives 0x2800 + 25 = 10265 in the first frame.
      buf = kStartSpeed;
    }
  } else if (a < 0) {
    if (buf < PIR_PAD_SPEED) d = kFlatGain;
  } else if (buf + d < PIR_PAD_SPEED) {
    d = 0;
    buf = PIR_PAD_SPEED;
  }
  h->mispd_buf = buf;
  s32 m = buf + d;
  // Speeds between -2.5 and 2.5 units are passed over, so a braked run flips straight to 2.5 in
  // the new direction.
  if (m > -kStartSpeed && m < kStartSpeed) m = kStartSpeed;
  h->mispd = m > kTopSpeed ? kTopSpeed : m;
}

// The mirror image for the backward direction.
void ground_backward(HERO_WORK* h, float saka) {
  s32 a = slope_gain(saka);
  if (slope_reading(saka) <= 0) {
    if (a < -kDownhillGain) a = -kDownhillGain;
  } else if (a > kUphillLoss) {
    a = kUphillLoss;
  }
  s32 buf = h->mispd_buf;
  s32 d = a;
  if (a == 0) d = buf > -PIR_PAD_SPEED ? -kFlatGain : buf >= -PIR_PAD_SPEED - kFlatLoss ? 0 : kFlatLoss;
  if (buf > -kStartSpeed) {
    if (buf > kStartSpeed) {
      d -= kTurnBrake;
      if (d > 0) d = -kTurnBrakeLeast;
    } else {
      buf = -kStartSpeed;
    }
  } else if (a > 0) {
    // Uphill below the pad speed still gains a little, so a slope cannot stall the run.
    if (buf > -PIR_PAD_SPEED) d = -kFlatGain;
  } else if (buf + d > -PIR_PAD_SPEED) {
    d = 0;
    buf = -PIR_PAD_SPEED;
  }
  h->mispd_buf = buf;
  s32 m = buf + d;
  if (m > -kStartSpeed && m < kStartSpeed) m = -kStartSpeed;
  h->mispd = m < -kTopSpeed ? -kTopSpeed : m;
}

// On the first frame without a request a run below the pad speed stops;
// a faster one coasts down.
void ground_coast(HERO_WORK* h) {
  if (!(h->spflag & PIR_SP_IDLE)) {
    // PIR_SP_FULL was left by the last frame with a request and tells whether that run had reached
    // the pad speed. It is used up here, and PIR_SP_IDLE keeps the choice from being made again.
    if (h->spflag & PIR_SP_FULL) {
      h->spflag &= ~PIR_SP_FULL;
    } else {
      h->mispd_buf = h->mispd = 0;
    }
    h->spflag |= PIR_SP_IDLE;
  }
  if (h->mispd_buf > 0) {
    // Losing 0x200 a frame, a speed of 0x5000 takes 40 frames to reach 0.
    h->mispd = h->mispd_buf - kCoastLoss < 0 ? 0 : h->mispd_buf - kCoastLoss;
  } else if (h->mispd_buf < 0) {
    h->mispd = h->mispd_buf + kCoastLoss > 0 ? 0 : h->mispd_buf + kCoastLoss;
  }
}

void air_speed(HERO_WORK* h) {
  const s32 want = h->michispd;
  if (want == 0) {
    // Unlike on the ground there is no coasting: letting go of the pad in the air stops the hero
    // along the route at once.
    h->mispd = 0;
    return;
  }
  s32 buf = h->mispd_buf;
  // Turning in the air drops the old speed. With a backward request, a buffer of 0x3000 becomes
  // -0x1000 and then steps on towards the request by 0x200 a frame.
  if (want > 0 && buf < kAirStart) buf = kAirStart;
  if (want < 0 && buf > -kAirStart) buf = -kAirStart;
  h->mispd_buf = buf;
  h->mispd = buf < want ? buf + kAirStep : buf > want ? buf - kAirStep : buf;
}

// The pad's request is michispd: it stays 0 in the actions where the pad
// does not move the hero (6, 10, 35, 40) and when a held enemy stops it.
void route_speed(_objwork* objw, HERO_WORK* h) {
  if (objw->spd[1] != 0.0f) {
    air_speed(h);
    return;
  }
  if (h->michispd == 0) {
    ground_coast(h);
    return;
  }
  if (h->michispd > 0) {
    ground_forward(h, h->saka);
  } else {
    ground_backward(h, h->saka);
  }
  const s32 m = h->mispd < 0 ? -h->mispd : h->mispd;
  if (m >= PIR_PAD_SPEED) {
    h->spflag |= PIR_SP_FULL;
  } else {
    h->spflag &= ~PIR_SP_FULL;
  }
  h->spflag &= ~PIR_SP_IDLE;
}

void throw_sound(_objwork* objw, HERO_WORK* h) {
  ySeKeyOn(h->Muki == 0 ? kSeThrowSide : kSeThrowFacing, objw->posi, 0);
}

void start_super_jump(_objwork* objw, HERO_WORK* h, u64 se, s32 clear, float yspd) {
  objw->bun0 = 27;
  h->sjump_flag = objw->posi[1];
  ySeKeyOn(se, objw->posi, 0);
  // The bits that asked for the jump are cleared, so it starts once.
  objw->reg0 &= ~clear;
  // Any value but 0 will take the hero off the ground; the speed given by the caller is kept in
  // sjump_yspd.
  objw->spd[1] = -1.0f;
  h->sjump_yspd = yspd;
  h->timer = 0;
  h->count = 0;
}

void run_action(_objwork* objw, HERO_WORK* h) {
  // Empty rows are actions other code owns or that the gravity step runs.
  static const HEROFUNC Hero_Kodo[44] = {
      nullptr,                // 0
      Hero_Run_Sub,           // 1
      Hero_Jump_Sub2,         // 2
      Hero_Chaku_Sub,         // 3
      nullptr,                // 4
      nullptr,                // 5
      Hero_Shot_Sub,          // 6
      Hero_Shot2_Sub,         // 7
      Hero_TShot_Sub,         // 8
      Hero_TShot2_Sub,        // 9
      Hero_Yarare_Sub,        // 10
      Hero_Taiki_Sub,         // 11
      Hero_Dead_Sub,          // 12
      nullptr,                // 13
      Hero_Hakobare_UgSub,    // 14
      nullptr,                // 15
      nullptr,                // 16
      nullptr,                // 17
      Hero_TShot3_Sub,        // 18
      Hero_Fuwafuwa_Sub,      // 19
      nullptr,                // 20
      nullptr,                // 21
      Hero_Run_Sub,           // 22
      nullptr,                // 23
      nullptr,                // 24
      nullptr,                // 25
      nullptr,                // 26
      Hero_SJump_Sub,         // 27
      nullptr,                // 28
      nullptr,                // 29
      nullptr,                // 30
      nullptr,                // 31
      nullptr,                // 32
      nullptr,                // 33
      Hero_LifeLost_Sub,      // 34
      nullptr,                // 35
      nullptr,                // 36
      nullptr,                // 37
      nullptr,                // 38
      nullptr,                // 39
      nullptr,                // 40
      Hero_TumujiJump_UgSub,  // 41
      nullptr,                // 42
      nullptr,                // 43
  };
  const int act = objw->bun0;
  // Actions outside the table or with an empty row do nothing here, so setting such a bun0 is
  // allowed.
  if (act < 0 || act >= 44 || Hero_Kodo[act] == nullptr) return;
  Hero_Kodo[act](objw, h);
}

void ground_actions(_objwork* objw, HERO_WORK* h) {
  if ((h->trg & PIR_KEY_SHOT) && objw->bun0 != 6 && objw->bun0 != 35 && !(h->gimm_flag & PIR_GIMM_NOSHOT)) {
    h->timer = 0;
    // With an enemy in hand the shot key throws it and no bullet is launched. The throw is 8 when
    // standing and 18 when running.
    if (_objwork* held = held_enemy(objw, h)) {
      h->count = 0;
      held->reg2 |= 0x40;  // its throw request
      throw_sound(objw, h);
      objw->bun0 = h->michispd == 0 ? 8 : 18;
    } else {
      SetKazd(objw);
      ySeKeyOn(kSeShot, objw->posi, 0);
      objw->bun0 = 6;
    }
  }
  // A standing shot is left to end through its own step; the idle and run choice below would cut
  // it off.
  if (objw->bun0 != 6) {
    if (h->michispd == 0) {
      // A running throw whose pad request ends goes on as a standing throw. The actions listed
      // below keep going without a request; others fall back to idle.
      if (objw->bun0 == 18) objw->bun0 = 8;
      if (!one_of(objw->bun0, {3, 8, 12, 28, 30, 31, 34, 35, 38, 39})) objw->bun0 = 11;
    } else if (!one_of(objw->bun0, {12, 18, 22, 30, 34, 35, 38, 39})) {
      objw->bun0 = 1;
    }
  }
  // Run after the choice above, so a new action takes its first step in the same frame.
  run_action(objw, h);
}

void air_actions(_objwork* objw, HERO_WORK* h, bool jump_pressed) {
  if (!one_of(objw->bun0, {14, 28, 31})) Hero_Jump_Sub(objw, h);
  // Read after the gravity step, so it uses this frame's speed. While the damage jump still rises,
  // the hero can neither shoot, throw nor start a super jump.
  const bool hurt_rising = objw->bun0 == 10 && objw->spd[1] < 0.0f;
  const bool shoot = (h->trg & PIR_KEY_SHOT) != 0;
  _objwork* const held = held_enemy(objw, h);
  if (held == nullptr) {
    // 15 is the airborne action with an enemy in hand. It goes back to the plain jump once nothing
    // is held.
    if (objw->bun0 == 15) objw->bun0 = 2;
    if (!hurt_rising && shoot && !one_of(objw->bun0, {7, 27, 40}) && !(h->gimm_flag & PIR_GIMM_NOSHOT)) {
      SetKazd(objw);
      objw->bun0 = 7;
      h->timer = 0;
      ySeKeyOn(kSeShot, objw->posi, 0);
    }
  } else if (!hurt_rising) {
    // Tested before the super jump, so the throw wins when both keys are pressed together.
    if (shoot) {
      throw_sound(objw, h);
      h->spflag &= ~PIR_SP_CARRIED;
      objw->bun0 = 9;
      held->reg2 |= 0x40;
      h->timer = 0;
      h->count = 0;
    } else if ((jump_pressed || (objw->reg0 & PIR_R0_SJ_ASK)) && !(h->spflag & PIR_SP_CARRIED) &&
               !(objw->reg0 & PIR_R0_NO_SJ)) {
      start_super_jump(objw, h, (h->gimm_flag & PIR_GIMM_BOOST) ? kSeSuperJumpBoost : kSeSuperJump,
                       PIR_R0_SJ_END | PIR_R0_SJ_ASK | PIR_R0_AIR, -7.208776f);
    } else if (objw->bun0 == 2) {
      objw->bun0 = 15;
      h->count = 0;
    }
  }
  run_action(objw, h);
  // The ceiling matters while rising, and this check is skipped upside down.
  if (objw->spd[1] < 0.0f && !(h->gimm_flag & PIR_GIMM_REVERSE)) TenjoHit(objw, h);
}

void floor_step(_objwork* objw, HERO_WORK* h) {
  if (objw->spd[1] + h->tenjo_hosei > 0.0f) Hero_JumpDown_Sub(objw, h);
  // Tested again after the call above, so a landing that sets the speed to 0 gets its foot check
  // in the same frame.
  if (objw->spd[1] != 0.0f) return;
  const float y = Ashi_HitCheck(objw, &h->retflag, &h->kage_flag);
  // These two results count as footing whatever height came back, and they reset the count of
  // frames without a floor.
  if (h->kage_flag == 1 || h->kage_flag == 3) {
    h->noyukatime = 0;
    objw->posi[1] = y;
  } else if (y == kNoFloor) {
    h->noyukatime += 1;
  } else {
    objw->posi[1] = y;
  }
  // A miss stops the hero in the air on purpose: it does not start a fall,
  // which would end the miss before its restart.
  const bool missing = objw->bun0 == 12 || objw->bun0 == 34;
  // The hero stays at his height for the first frames without a floor, which bridges short gaps.
  // On the sixth he starts to fall at 5 units a frame, and a standing shot goes on as the air
  // shot.
  if (h->noyukatime >= kFallFrames && objw->bun0 != 40 && objw->bun0 != 14 && !missing) {
    objw->spd[1] = kFallStart;
    h->noyukatime = 0;
    objw->bun0 = objw->bun0 == 6 ? 7 : 2;
  }
}

void fall_sounds(_objwork* objw, HERO_WORK* h) {
  // Bit 0 of rakka_flag marks the wind as started, so the sounds are not keyed on again each frame
  // of the fall.
  if (!(h->rakka_flag & 0x1) && objw->spd[1] > kFallWindSpeed) {
    falling_wind_on(objw, h);
    h->rakka_flag |= 0x1;
  }
  if (h->yuka_hit == 0) {
    h->rakka_flag |= 0x2;
  } else {
    h->rakka_flag &= ~0x1;
    stop(h->se_id4);
    stop(h->se_id5);
  }
}

}  // namespace

void PirShrinkAndGrow(_objwork* objw, HERO_WORK* herow) { shrink_and_grow(objw, herow); }

namespace objpir0 {

// Indexed by bun1. Mode 0 is the set-up, so writing 0 to bun1 builds the hero anew.
const OBJJFUNC ObjFuncTbl[PIR_MODES] = {ObjInit, ObjMain, PirSlideSide, PirSlideBehind, PirSlidePipe};

// Without a block the hero stays in set-up and tries again next frame.
void ObjInit(_objwork* objw) {
  const u32 adr = getmem(sizeof(HERO_WORK));
  if (adr == 0xffffffff) {
    std::printf("ObjInit: no block for the hero's work; set-up waits a frame\n");
    objw->Work = nullptr;
    return;
  }
  auto* h = ee_ptr<HERO_WORK>(adr);
  std::memset(static_cast<void*>(h), 0, sizeof *h);
  objw->Work = h;
  objw->prty = 0;
  objw->Draw = DrawPirwen;
  objw->DrMir = DrawPirMir;
  objw->spd[0] = objw->spd[1] = objw->spd[2] = objw->spd[3] = 0.0f;
  // Needed after the memset: 0 would pass for a live handle and stop would release it.
  h->se_id = h->se_id2 = h->se_id3 = h->se_id4 = h->se_id5 = h->se_id6 = h->se_id7 = h->se_id8 = -1;
  h->yuka_hit_old = 2;
  h->Scale[0] = h->Scale[1] = h->Scale[2] = 1.0f;
  h->slant[3] = 1.0f;

  // The route comes first, then the place on it, and the world position is derived from both.
  SetRouteNo(&objw->rtw, GameGbl.st_rtn);
  SetMichinori(&objw->rtw, GameGbl.st_mcn);
  InitPirModel(objw);
  MichiPosi(&objw->rtw, objw->posi);
  // On a restart, or when bit 3 of st_flag is set, the stored height replaces the route's own
  // height.
  if (GameGbl.Re_st_rtn != -1 || (GameGbl.st_flag & 0x8)) {
    objw->posi[1] = GameGbl.st_height;
    std::printf("GameGbl.st_height = %f\n", static_cast<double>(GameGbl.st_height));
  }
  GetMichiVec(&objw->rtw, objw->muki);
  CamVWorkInit(objw, &GameGbl.cam);

  h->con = objw == GameGbl.pirwen.get() ? 0 : 1;
  objw->reg0 = 0;
  objw->reg3 = 0;
  h->jumpspd_limit = kFootLimit;
  objw->bun0 = 11;
  // A start mode of 0 becomes 1, as 0 would repeat the set-up.
  objw->bun1 = static_cast<s16>(GameGbl.st_pirmode != 0 ? GameGbl.st_pirmode : 1);
  // Must follow the bun1 assignment, because it sets drawing, limits and pad directions by mode.
  // It also clears st_flag, which was still needed for the height above.
  InitPirwen(objw, GameGbl.st_muki);
  objw->freg3 = 0.0f;
}

void ObjMain(_objwork* objw) {
  HERO_WORK* const h = work_of(objw);
  if (h == nullptr) return;
  if (event_or_front_end()) return;
  if (GameGbl.vision == kLongDropVision) {
    const s32 u = objw->rtw.mcn >> 12;
    if (u >= kLongDropFrom && u <= kLongDropTo) h->jumpspd_limit = kLongDropLimit;
  }
  objw->rtw.rtn = static_cast<s16>(GetMichiNo(objw->rtw.rtp));
  objw->rtw.mcn = GetMichinori(&objw->rtw);

  const int con = h->con & 1;
  // Scripted input from SetPirwenPadData replaces the pad while this bit is set.
  if (h->gimm_flag & PIR_GIMM_EXINPUT) {
    h->lvl = h->ex_lvl;
    h->trg = h->ex_trg;
  } else {
    h->lvl = GameGbl.kpd[con].lvl;
    h->trg = GameGbl.kpd[con].trg;
  }
  if (h->da_muteki > 0) h->da_muteki -= 1;
  if (h->tenmetu > 0) h->tenmetu -= 1;
  Sides sides{PAD_RIGHT, PAD_LEFT};
  if (h->gimm_flag & PIR_GIMM_REVERSE) sides = {PAD_LEFT, PAD_RIGHT};
  // These are requests and results of one frame. yuka_hit in particular must start at 0, since the
  // end of the frame uses it to tell whether a floor was met.
  h->michispd = 0;
  h->saka = 0.0f;
  h->yuka_hit = 0;
  h->tenjo_hosei = 0.0f;
  if (DebTestOn == 1) return;

  if (objw->spd[1] > 0.0f) h->gimm_flag &= ~(PIR_GIMM_BOOSTED | PIR_GIMM_GHOSTJUMP);
  if (h->se_id5 != -1) {
    // The pitch drops by 60 for each whole unit of speed: 8.7 is cut to 8 and gives -480. Beyond
    // 20 units it stays at -1200.
    int pitch = -(ee_ftoi(objw->spd[1]) * 60);
    if (pitch < -1200) pitch = -1200;
    ySePitch(h->se_id5, pitch);
    print1(2, 12, "SE VAG_KAZEHOJO pitch = %d", pitch);
  }
  bounce_sounds(objw, h);
  if (h->gimm_flag & PIR_GIMM_HIDDEN) {
    shrink_and_grow(objw, h);
    return;
  }
  stop(h->se_id);
  stop(h->se_id2);
  // With no life left the input is emptied, but the rest of the frame still runs, so the hero can
  // fall and finish his action.
  if (GameGbl.pirLife[con] <= 0 && (rvDG.opflag & 0x2)) {
    objw->hitram = 0;
    h->lvl = h->trg = 0;
  }
  if (objw->reg0 & PIR_R0_GIMROUTE) {
    GimGetMichiVec(&objw->rtw, objw->muki, h->okuyuka);
  } else {
    GetMichiVec(&objw->rtw, objw->muki);
  }
  if (GameGbl.reverse_cnt > 0.0f) return;
  if (wipe_walk(objw, h)) return;

  if (h->spflag & PIR_SP_CARRIED) {
    objw->bun0 = 14;
    // Keeps the speed from being exactly 0, which would send a carried hero into the ground
    // branch. Added to 0 it leaves 1.0e-7, while at a speed of 5 the addition is lost in float
    // rounding.
    objw->spd[1] = static_cast<float>(static_cast<double>(objw->spd[1]) + 1.0e-7);
  }
  // Comes before the pad is read because a hit sets action 10, in which the pad gives no request.
  // The knock-back speed it puts in michispd therefore survives this frame.
  damage(objw, h, con);
  pad_direction(objw, h, sides);
  if (h->Muki == 1) {
    h->buki_muki = 2;
  } else if (h->Muki == 2) {
    h->buki_muki = 3;
  } else if (h->Muki == 0) {
    objw->reg0 &= ~PIR_R0_HOLD_STOP;
  }
  // The stop bit is used up here and cancels the request for one frame; it must be set again to go
  // on holding the hero back.
  if ((objw->reg0 & (PIR_R0_HOLD | PIR_R0_HOLD_STOP)) == (PIR_R0_HOLD | PIR_R0_HOLD_STOP)) {
    objw->reg0 &= ~PIR_R0_HOLD_STOP;
    h->michispd = 0;
  }
  // GetMichiVec gives the route's forward direction; this turns it to the side the hero looks or,
  // when he faces along the camera line, to the side he was last moving.
  if (h->buki_muki == 1 || (h->buki_muki >= 2 && h->mispd_buf < 0)) negate_xyz(objw->muki);
  h->saka = GetMichiSaka(&objw->rtw, ee_ftoi(h->saka));

  route_speed(objw, h);
  // Added after the limits in route_speed, so an outside push can exceed the top speed.
  h->mispd += h->miexspd;
  objw->ang[0] = objw->muki[0];
  objw->ang[1] = 0.0f;
  objw->ang[2] = objw->muki[2];
  // ang ends up as the direction of travel. It differs from muki when the hero is moved against
  // the way he looks, as in a knock-back.
  if ((h->buki_muki == 0 && h->mispd < 0) || (h->buki_muki == 1 && h->mispd > 0)) negate_xyz(objw->ang);

  pwW_Slider(objw, h);
  HeroKabeCheck2(objw, h);
  if ((objw->reg0 & (PIR_R0_HOLD | PIR_R0_HOLD_FREEZE)) == (PIR_R0_HOLD | PIR_R0_HOLD_FREEZE)) {
    h->michispd = h->mispd = 0;
  } else {
    HeroKabeCheck3(objw, h);
  }
  // reg6 is an extra move along the route, cleared at the end of the frame and so applied once.
  MichiMove(&objw->rtw, objw->reg6);
  // Saved after the wall checks, so next frame's speed starts from what they left, the outside
  // push included.
  h->mispd_buf = h->mispd;
  if (h->mispd != 0) {
    // Only a coarse report of the speed: the route position moves the hero.
    s32 whole = h->mispd >> 12;
    // The shift rounds down, so -0x2800 reports 3 while 0x2800 reports 2.
    if (whole < 0) whole = -whole;
    const float f = static_cast<float>(whole) / 4096.0f;
    objw->spd[0] = objw->muki[0] * f;
    objw->spd[2] = objw->muki[2] * f;
  }

  // A press that starts a ground jump starts nothing else this frame.
  bool jump_pressed = (h->trg & PIR_KEY_JUMP) != 0;
  // A speed set here is no longer 0, which skips the ground jump below. A bounce jump from speed 0
  // with reg7 set falls through to the stronger one.
  if (jump_pressed && (h->spflag & PIR_SP_BOUNCE) && objw->reg7 == 0) {
    objw->spd[1] = kBounceJump;
    h->spflag |= PIR_SP_HIGHJUMP;
  }
  if (jump_pressed && objw->spd[1] == 0.0f) {
    if (h->spflag & PIR_SP_BOUNCE) {
      objw->spd[1] = kBounceFloorJump;
      h->spflag |= PIR_SP_HIGHJUMP;
    } else {
      ySeKeyOn(kSeJump, objw->posi, 0);
      h->count = 0;
      float lift = 0.0f;
      // On a mechanism of kind 2 its vertical speed is added, so one rising at -2 gives a jump of
      // -11.75.
      if (_objwork* box = h->movebox; box && gimmick_kind(box) == 2) lift = box->freg3;
      objw->spd[1] = kJumpSpeed + lift;
    }
    if (objw->bun0 == 6) {
      objw->bun0 = 7;
    } else if (objw->bun0 != 40) {
      objw->bun0 = 2;
    }
    // Without this the same press would also ask for a super jump in air_actions when an enemy is
    // held.
    jump_pressed = false;
  }
  // Reads the held key rather than a new press, so keeping jump down through the arc starts the
  // flutter once the fall passes 2 units a frame. The flag limits it to one start until it is
  // cleared.
  if ((h->lvl & PIR_KEY_JUMP) && objw->bun0 != 40 && !(h->spflag2 & PIR_SP2_FLUTTERED) && objw->spd[1] > kFlutterFrom &&
      !(objw->reg0 & PIR_R0_HOLD)) {
    ySeKeyOn(kSeFlutter, objw->posi, 0);
    objw->bun0 = 20;
    h->spflag2 |= PIR_SP2_FLUTTERED;
    objw->spd[1] = kFlutterEntry;
    h->count = 0;
  }
  h->saka = GetMichiSaka(&objw->rtw, ee_ftoi(h->saka));

  if (objw->reg0 & PIR_R0_SJ_FORCE) {
    start_super_jump(objw, h, kSeSuperJump, PIR_R0_SJ_END | PIR_R0_SJ_FORCE | PIR_R0_AIR, -8.666667f);
  } else if (objw->spd[1] == 0.0f && !(objw->reg0 & PIR_R0_AIR) && objw->bun0 != 40) {
    ground_actions(objw, h);
  } else {
    air_actions(objw, h, jump_pressed);
  }

  pwWindsBlowUp(objw, h);
  // Upside down the speed keeps its meaning, negative away from the floor, and the sign is turned
  // here where it meets the height.
  if (h->gimm_flag & PIR_GIMM_REVERSE) {
    objw->posi[1] -= objw->spd[1];
  } else {
    objw->posi[1] += objw->spd[1];
  }
  MichiMove(&objw->rtw, h->mispd);
  print1(2, 24, "herow->mispd = %d", h->mispd);

  floor_step(objw, h);
  // A yuka_hit of 3 means he still stands on a mechanism. Otherwise the pointer is dropped, so a
  // platform he has left cannot carry him on.
  if (h->yuka_hit != 3) h->movebox = nullptr;
  fall_sounds(objw, h);
  if (_objwork* box = h->movebox) {
    // Carried along with the mechanism, on top of his own move and apart from mispd, so the ride
    // does not feed into next frame's running speed.
    MichiMove(&objw->rtw, h->gimspd);
    if (gimmick_kind(box) != 1) objw->posi[1] += box->freg3;
  }
  h->gimspd = 0;

  if (objw->reg0 & PIR_R0_GIMROUTE) {
    GimMichiPosiXZ(&objw->rtw, objw->posi, h->okuyuka);
  } else {
    MichiPosiXZ(&objw->rtw, objw->posi);
  }
  objw->reg6 = 0;
  h->timer += 1;
  h->count += 1;
  objw->rtw.mcn = GetMichinori(&objw->rtw);
  // The bounce bit lasts one frame and must be raised again while the hero is on a bouncing
  // surface.
  h->spflag &= ~(PIR_SP_BOUNCE | 0x8);
}

}  // namespace objpir0

void ObjPir(OBJWORK* objw) {
  const int mode = objw->bun1;
  if (mode < 0 || mode >= objpir0::PIR_MODES) return;
  objpir0::ObjFuncTbl[mode](objw);
}

void InitPirwen(_objwork* objw, int imuki) {
  HERO_WORK* const h = work_of(objw);
  if (h == nullptr) return;
  objw->Draw = DrawPirwen;
  objw->DrMir = DrawPirMir;
  h->miexspd = 0;
  MichiPosiXZ(&objw->rtw, objw->posi);
  GetMichiVec(&objw->rtw, objw->muki);
  // Keeps a held enemy through the change of mode and drops the other flags.
  objw->reg0 &= PIR_R0_HOLD;
  h->jumpspd_limit = kFootLimit;
  h->da_muteki = h->tenmetu = 0;
  objw->bun0 = 11;
  if (objw->bun1 == 2) {
    h->mispd = kStartSpeed;
    objw->Draw = DrawPirSide;
    objw->rot[1] = _atan2(objw->muki[0], objw->muki[2]) + kPi;
  } else if (objw->bun1 == 3 || objw->bun1 == 4) {
    objw->rot[1] = -_atan2(objw->muki[0], objw->muki[2]);
    if (objw->bun1 == 4) rvKpInitJyuryoku();
    objw->Draw = DrawPirBhd;
    h->jumpspd_limit = kSlideLimit;
    // Entering from the other side (4) exchanges both pairs of pad directions. Other values leave
    // the directions as they were.
    if (imuki == 3) {
      h->right_move = PAD_RIGHT;
      h->left_move = PAD_LEFT;
      h->up_move = PAD_UP;
      h->down_move = PAD_DOWN;
    } else if (imuki == 4) {
      h->right_move = PAD_LEFT;
      h->left_move = PAD_RIGHT;
      h->up_move = PAD_DOWN;
      h->down_move = PAD_UP;
    }
  }
  GameGbl.st_flag = 0;
}

void InitDamageJump(_objwork* objw, HERO_WORK* herow) {
  herow->da_muteki = kDamageTime;
  objw->bun0 = 10;
  herow->yarare_yposi = objw->posi[1];
  // The knock-back is 3 units a frame against the way the hero is made to face. With bit 0 of
  // hitram he faces forward and is pushed back along the route; with bit 1 alone it is the
  // reverse.
  if (objw->hitram & 0x45) {
    objw->reg3 = -0x3000;
    herow->buki_muki = 0;
  } else {
    objw->reg3 = 0x3000;
    herow->buki_muki = 1;
  }
  herow->michispd = objw->reg3;
  objw->spd[1] = kDamageJump;
}

// Game over shows the stage's end screen; otherwise the area is entered
// again at the restart point.
void Init_Restart() {
  GameGbl.pirLife[0] = 3;
  if (GameGbl.pirZanki[0] <= 0) {
    // Keeps the stage byte and replaces the area: 0x0205 becomes 0x02EE.
    rvChangeArea((GameGbl.vision & 0xFF00) | 0xEE, 0, 0, 0.0f);
    ySndReset();
  } else {
    GameGbl.init_vision = GameGbl.Re_st_vision;
    // Mode 0 sends the hero through ObjInit again. His draw calls are removed until that has
    // rebuilt him.
    if (_objwork* hero = GameGbl.pirwen) {
      hero->Draw = nullptr;
      hero->DrMir = nullptr;
      hero->bun0 = 0;
      hero->bun1 = 0;
    }
    UgReStartJob();
    yPopRestart();
    ts_restart_Tmpclear();
    // A route of -1 means no restart point is stored, and the present start values are kept.
    if (GameGbl.Re_st_rtn != -1) {
      GameGbl.st_rtn = GameGbl.Re_st_rtn;
      GameGbl.st_muki = GameGbl.Re_st_muki;
      GameGbl.st_mcn = GameGbl.Re_st_mcn;
      GameGbl.st_height = GameGbl.Re_st_height;
      GameGbl.st_pirmode = GameGbl.Re_st_pirmode;
    }
  }
  std::printf("Init_Restart End\n");
}

// The values are merely stored; they take effect while PIR_GIMM_EXINPUT is set.
void SetPirwenPadData(int lvl, int trg, int) {
  _objwork* hero = GameGbl.pirwen;
  HERO_WORK* h = hero ? work_of(hero) : nullptr;
  if (h == nullptr) return;
  h->ex_lvl = lvl;
  h->ex_trg = trg;
}

// Any spd but 0 puts the hero in the air from his next step. The result is 2 with or without a
// hero.
int PtPirwenJump(int flag, float spd) {
  _objwork* hero = GameGbl.pirwen;
  if (hero == nullptr) return 2;
  hero->spd[1] = spd;
  if (flag == 1) ySeKeyOn(kSeJump, hero->posi, 0);
  if (flag == 2) ySeKeyOn(kSeSuperJump, hero->posi, 0);
  return 2;
}

namespace {

void set_route(_objwork* hero, int rtn, int rtcnt, int muki) {
  SetRouteNo(&hero->rtw, rtn);
  // rtcnt is in whole route units: 5 becomes 0x5000.
  SetMichinori(&hero->rtw, rtcnt << 12);
  GetMichiVec(&hero->rtw, hero->muki);
  if (HERO_WORK* h = work_of(hero)) h->door_muki = h->buki_muki = static_cast<u32>(muki);
}

}  // namespace

void SetRtwPirwen(int rtn, int rtcnt, int muki) {
  _objwork* hero = GameGbl.pirwen;
  if (hero == nullptr) return;
  set_route(hero, rtn, rtcnt, muki);
  MichiPosi(&hero->rtw, hero->posi);
}

// Places the hero along the route but at the given height, for starts above or below the route
// line.
void SetRtwPirwenY(int rtn, int rtcnt, int muki, float height) {
  _objwork* hero = GameGbl.pirwen;
  if (hero == nullptr) return;
  set_route(hero, rtn, rtcnt, muki);
  MichiPosiXZ(&hero->rtw, hero->posi);
  hero->posi[1] = height;
}

void rvRouteJump(_objwork* objw) {
  int rtn = objw->rtw.rtn + 1;
  // Past the last route it wraps to 0, and each route is entered at its start.
  if (rtn >= GameGbl.route_max) rtn = 0;
  SetRouteNo(&objw->rtw, rtn);
  SetMichinori(&objw->rtw, 0);
  MichiPosi(&objw->rtw, objw->posi);
}

void DrawPirwen(_objwork* objw) {
  HERO_WORK* const h = work_of(objw);
  if (h == nullptr) return;
  print1(37, 26, "posi x : %d", ee_ftoi(objw->posi[0]));
  print1(37, 27, "     y : %d", ee_ftoi(objw->posi[1]));
  print1(37, 28, "     z : %d", ee_ftoi(objw->posi[2]));
  _objwork* const gim = (objw->reg0 & PIR_R0_GIMROUTE) ? h->okuyuka.get() : nullptr;
  // On a gimmick's route the position shown is the gimmick's own, and the hero's goes on a further
  // line.
  RT_WRK* const shown = gim ? &gim->rtw : &objw->rtw;
  print1(0, 4, "RouteCnt = %x", GetMichinori(shown) / FX12_ONE);
  print1(0, 5, "RouteNo = %d", objw->rtw.rtn);
  print1(0, 6, "Life = %d", GameGbl.pirLife[0]);
  if (gim) print1(0, 7, "PirRtCnt = %x", GetMichinori(&objw->rtw) / FX12_ONE);
  // The text above is still printed when the model is held back, during events and in action 12.
  if (event_or_front_end() || objw->bun0 == 12) return;
  rvSetPirwenShadow(objw);
  DrawSfxPirwen(objw);
}

void DrawPirMir(_objwork* objw) {
  print1(2, 17, "PIR MIRROR!!");
  DrawMirSfxPirwen(objw);
}
