/*
 * Holds the frame steps that the hero's board modes call one by one: input, steering, board sounds
 * and dust, damage and the air moves. The steps talk to each other through the hero's work record
 * and the object's bun0 state, spd and reg0 flags, so their order within a frame is the caller's
 * choice and matters. Looping sounds keep their handle in the se_id fields, where -1 means that
 * none is running. h->count is restarted here but advanced by the mode that calls these steps.
 */
#include "world/pirslide.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "effects/fire/cvfire.h"
#include "platform/ee/arith.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/se.h"
#include "world/pirmiss.h"

namespace pirslide {

namespace {

constexpr int kStageWater = 5, kStageMud = 10, kStageSand = 14;

// A result of 0 means the stage has no touch-down sound, and touch_down then plays nothing.
u64 touch_down_word(int st) {
  switch (st) {
    case kStageWater:
      return 0x640C80EA19F05;
    case kStageMud:
      return 0x640C80EA19F06;
    case kStageSand:
      return 0x640C80EA19F07;
    default:
      return 0;
  }
}

}  // namespace

void print1(int x, int y, const char* fmt, ...) {
  char line[256];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  // The finished line goes through "%s" so that a percent sign in it is not read as a format
  // again.
  UgPrint(1, static_cast<short>(x), static_cast<short>(y), scr_p[1], const_cast<char*>("%s"), line);
}

void stop(s32& se) {
  if (se == -1) return;
  ySeKeyOff(se);
  // Resetting the handle lets the next loop call start the sound anew and makes a second stop
  // harmless.
  se = -1;
}

void read_input(HERO_WORK* h) {
  const int con = h->con & 1;
  if (h->gimm_flag & PIR_GIMM_EXINPUT) {
    h->lvl = h->ex_lvl;
    h->trg = h->ex_trg;
  } else {
    h->lvl = GameGbl.kpd[con].lvl;
    h->trg = GameGbl.kpd[con].trg;
  }
  // This comes after both sources, so injected input is dropped during a wipe as well.
  if (GameGbl.wipe.outtime > 0 && GameGbl.wipe.intime > 0) h->lvl = h->trg = 0;
}

void board_tricks(HERO_WORK* h) {
  if (h->trg & PAD_L1) {
    h->b_action = 1;
    h->b_act_time = 0;
  }
  if (h->trg & PAD_L2) {
    h->b_action = 2;
    h->b_act_time = 0;
  }
}

float horizontal_speed(const _objwork* objw) {
  return std::sqrt(objw->spd[0] * objw->spd[0] + objw->spd[2] * objw->spd[2]);
}

void rolling_loop(_objwork* objw, HERO_WORK* h, float speed) {
  if (h->se_id6 == -1) {
    h->se_id6 = ySeKeyOn(kSeRolling, objw->posi, 0);
  } else {
    ySePitch(h->se_id6, ee_ftoi(speed * 50.0f));
  }
}

float surface_loop(_objwork* objw, HERO_WORK* h, float speed, u64 word) {
  if (h->se_id7 == -1) {
    h->se_id7 = ySeKeyOn(word, objw->posi, 0);
    return 0.0f;
  }
  // Speed 7.2 gives t = 0, pitch -200 and volume 0.5; speed 11.6 gives t = 1, pitch 200 and volume
  // 1.
  const float t = (speed * 50.0f - 360.0f) / 220.0f;
  ySePitch(h->se_id7, ee_ftoi(t * 400.0f - 200.0f));
  float vol = t * 0.5f + 0.5f;
  // The loop is muted rather than stopped, so its handle stays valid and it is heard again on the
  // next contact.
  if (h->yuka_hit == 0 || objw->spd[1] < 0.0f || h->f_phcode == kSilentSurface) vol = 0.0f;
  ySeSetObjVol(h->se_id7, vol);
  return vol;
}

bool dusty(const _objwork* objw, const HERO_WORK* h) {
  return h->yuka_hit != 0 && objw->spd[1] >= 0.0f && stage() != 1 && h->f_phcode != kSilentSurface;
}

void board_dust(_objwork* objw, HERO_WORK* h, const float* normal, float speed) {
  if (!dusty(objw, h)) return;
  const float k = -speed * 0.5f;
  FVECTOR dir = {normal[0] * k, normal[1] * k, normal[2] * k, 1.0f};
  const int kind = stage() == kStageWater ? CV_MAT_WATER : stage() == kStageSand ? CV_MAT_SAND : CV_MAT_SNOW;
  if ((SysGbl.irqc & 3) == 0) cvSetBoardEffectA(objw->posi, dir, kind);
}

void touch_down(_objwork* objw, HERO_WORK* h) {
  if (h->yuka_hit_old == 0 && h->yuka_hit != 0) {
    if (const u64 w = touch_down_word(stage())) ySeKeyOn(w, objw->posi, 0);
  }
  h->yuka_hit_old = h->yuka_hit;
}

void lives_damage_bounce(_objwork* objw, HERO_WORK* h, int invincible) {
  const int con = h->con & 1;
  if (GameGbl.pirLife[con] <= 0 && (rvDG.opflag & 0x2)) {
    if (objw->bun0 == 34) Hero_LifeLost_Sub(objw, h);
    // Clearing hitram before the damage test below keeps a hero without lives from being hurt
    // again.
    objw->hitram = 0;
    h->lvl = h->trg = 0;
  }
  if (h->da_muteki > 0) h->da_muteki -= 1;
  if (h->tenmetu > 0) h->tenmetu -= 1;
  if ((rvDG.opflag & 0x4) && (objw->hitram & 0x3)) {
    // The counter has already dropped this frame, so with invincible = 60 the next hit can count
    // 60 frames after the last.
    if (h->da_muteki < 1) {
      objw->bun0 = 10;
      h->da_muteki = h->tenmetu = invincible;
      h->count = 0;
      ySeKeyOn(kSeDamage, objw->posi, 0);
      if (GameGbl.pirLife[con] > 0) GameGbl.pirLife[con] -= 1;
    }
    // The bits are cleared even when the hit was ignored; otherwise an old contact would hurt the
    // hero once invincibility ran out.
    objw->hitram &= ~0x3;
  }
  if (objw->bun0 == 10 && h->count >= 92) objw->bun0 = 11;

  if (h->gimm_flag & PIR_GIMM_BOUNCED) {
    stop(h->se_id4);
    stop(h->se_id5);
    h->rakka_flag &= ~0x1;
    if (h->se_id3 == -1) h->se_id3 = ySeKeyOn(kSeBounceLoop, objw->posi, 0);
    h->gimm_flag &= ~PIR_GIMM_BOUNCED;
    ySeKeyOn(kSeBounceVoice[static_cast<unsigned>(std::rand()) % 4], objw->posi, 0);
    h->dai_se_cnt += 1;
  } else if (objw->spd[1] > 0.0f) {
    stop(h->se_id3);
  }
}

bool hidden_step(_objwork* objw, HERO_WORK* h) {
  if (!(h->gimm_flag & PIR_GIMM_HIDDEN)) return false;
  PirShrinkAndGrow(objw, h);
  return true;
}

void flutter_start(_objwork* objw, HERO_WORK* h, bool sound) {
  // Holding the button is enough, but only once the fall is faster than 2.0; the flag blocks a
  // second flutter until it is cleared elsewhere.
  if ((h->lvl & PIR_KEY_JUMP) && objw->bun0 != 40 && !(h->spflag2 & PIR_SP2_FLUTTERED) && objw->spd[1] > kFlutterFrom &&
      !holding(objw)) {
    if (sound) ySeKeyOn(kSeFlutter, objw->posi, 0);
    objw->bun0 = 20;
    h->spflag2 |= PIR_SP2_FLUTTERED;
    objw->spd[1] = kFlutterEntry;
    h->count = 0;
  }
}

void super_jump(_objwork* objw, HERO_WORK* h, bool sound) {
  objw->bun0 = 27;
  h->sjump_flag = objw->posi[1];
  if (sound) ySeKeyOn(kSeSuperJump, objw->posi, 0);
  objw->reg0 &= ~(PIR_R0_SJ_END | PIR_R0_SJ_ASK | PIR_R0_AIR);
  // A speed other than 0 marks the hero as off the floor; the jump's real speed is kept apart in
  // sjump_yspd.
  objw->spd[1] = -1.0f;
  h->sjump_yspd = kSuperJumpSpeed;
  h->timer = 0;
  h->count = 0;
}

void carried_air_actions(_objwork* objw, HERO_WORK* h, _objwork* held, bool shoot, bool jump_pressed, u64 throw_se,
                         bool super_jump_sound) {
  if (shoot) {
    h->spflag &= ~PIR_SP_CARRIED;
    objw->bun0 = 9;
    if (held) held->reg2 |= 0x40;
    h->timer = h->count = 0;
    if (throw_se != 0) ySeKeyOn(throw_se, objw->posi, 0);
  } else if ((jump_pressed || (objw->reg0 & PIR_R0_SJ_ASK)) && !(h->spflag & PIR_SP_CARRIED) &&
             !(objw->reg0 & PIR_R0_NO_SJ)) {
    super_jump(objw, h, super_jump_sound);
  } else if (objw->bun0 == 2) {
    objw->bun0 = 15;
    h->count = 0;
  }
}

constexpr float kSteer = 0.10471974f, kSteerLimit = 0.6283184f, kSteerBack = 0.02617994f;

bool board_steer(_objwork* objw, HERO_WORK* h) {
  float& st = objw->freg1;
  if (h->lvl & h->right_move) {
    st -= kSteer;
    if (st <= -kSteerLimit) {
      st = -kSteerLimit;
      return true;
    }
  } else if (h->lvl & h->left_move) {
    st += kSteer;
    if (st >= kSteerLimit) {
      st = kSteerLimit;
      return true;
    }
  } else if (st > kSteerBack) {
    st -= kSteerBack;
  } else if (st < -kSteerBack) {
    st += kSteerBack;
  } else {
    // Within one return step of the centre the angle snaps to 0, as another full step would swing
    // it back and forth across the middle.
    st = 0.0f;
  }
  return false;
}

}  // namespace pirslide
