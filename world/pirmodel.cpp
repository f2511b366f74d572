/*
 * Poses and draws the hero in the normal mode, the side slide and the behind slide, along with its
 * mirror image and shadow. InitPirModel has to run first, since the draws take their objects from
 * the block it hangs on Prim and return early without it. A mode's draw sets lights and
 * sub-models, works out the angles, picks a motion from action, speed and pad, and then blends,
 * places and draws. The Draw record carries the blend and turning marks between these steps, so
 * world_blend must follow the motion choice. Drawing also changes game state: it starts or ends
 * spins in b_action and plays sounds.
 */
#include "world/pirmodel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "effects/environment/cvenv.h"
#include "effects/framework/cvshadow.h"
#include "platform/ee/arith.h"
#include "platform/ee/memory.h"
#include "render/light.h"
#include "render/screnv.h"
#include "render/sfxmot.h"
#include "render/wipe.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "system/se.h"
#include "world/gim_route.h"
#include "world/k_math.h"
#include "world/objpir0.h"
#include "world/route.h"

// One value for each joint, handed to SetMotionWorldIp when world_blend starts a blend.
float pwwipsp[PW_JOINTS] = {0, 10, 20, 0,  0,  0,  0, 0, 0,  0,  0,  0,  0,  0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            0, 0,  10, 20, 30, 40, 5, 5, 10, 10, 25, 25, 35, 35, 0, 0, 0, 0, 0, 0, 0, 0, 0};

namespace {

constexpr float kPi = 3.141592f;
constexpr float kTwoPi = 6.283184f;
constexpr float kPi8 = 0.3926990f;
constexpr float kPi12 = 0.2617993f;
constexpr float kHalfPi = kPi / 2.0f;

// Depths at which the figure changes to its simpler sub-models.
constexpr float kVariant2Depth = 144.0f;
constexpr float kVariant4Depth = 512.0f;
constexpr int kWipMax = 50;
constexpr int kWipMin = 10;
constexpr float kSlideDrop = 16.0f;

// Sound words of the hero's draws.
constexpr u64 kSeSpin = 0x4b04b00ca2011c;
constexpr u64 kSeLaunch = 0x4b04b00da30207;
constexpr u64 kSeIdle8 = 0x4b04b00ca29b08;
constexpr u64 kSeIdle6 = 0x4b04b00ca29b05;
constexpr u64 kSeSlideSpin = 0x4b04b00ca2a100;
constexpr u64 kSeSlideSpinAir = 0x4b04b00ca2a101;

// Buttons of the pad library.
constexpr s32 kL2 = 0x1, kR2 = 0x2, kL1 = 0x4, kR1 = 0x8;
constexpr s32 kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000, kDirs = 0xf000;

// One correction of a full turn is made, so the input must lie within a turn of the range. The
// result is above -pi and up to pi: 4.0 becomes about -2.283, while 10.0 would become 3.717 and
// still be outside.
float wrap(float a) {
  if (a <= -kPi) return a + kTwoPi;
  if (a > kPi) return a - kTwoPi;
  return a;
}

HERO_WORK* hero_of(OBJWORK* objw) { return static_cast<HERO_WORK*>(objw->Work.get()); }
pwMODEL* model_of(OBJWORK* objw) { return static_cast<pwMODEL*>(objw->Prim.get()); }

bool held(const OBJWORK* objw) { return (objw->reg0 & PIR_R0_HOLD) != 0; }
// The hero flickers by being skipped while tenmetu is odd. A pause overrides this, so that it
// cannot stay invisible for the whole pause.
bool shown(const HERO_WORK* h) { return (h->tenmetu & 1) == 0 || GameGbl.pause_flag != 0; }
bool ended(SFXOBJ* o) { return GetActStopFlag(o) == 1; }

template <class... A>
void print1(int x, int y, const char* fmt, A... args) {
  UgPrint(1, static_cast<short>(x), static_cast<short>(y), scr_p[1], const_cast<char*>(fmt), args...);
}

void copy4(float* d, const float* s) { std::memcpy(d, s, sizeof(FVECTOR)); }

// The state of one draw.
struct Draw {
  OBJWORK* objw;
  HERO_WORK* h;
  pwMODEL* pm;
  SFXOBJ* fig;
  SFXOBJ* sub;  // the slider or board, in the slides
  // Both marks start false on each draw, so a blend that world_blend turns down is not kept for
  // the next one.
  bool blend = false;
  bool turning = false;

  // The figure's motion; a change marks a blend unless told otherwise.
  void fig_motion(int m, bool mark = true) {
    // rvCallMotion stands first in the condition so that the motion changes even when mark is
    // false.
    if (rvCallMotion(fig, &pm->pwm.ActNum, m) && mark) blend = true;
  }
  void pair(int f, int s) {
    fig_motion(f);
    // The second object's motion number is kept in psm even when sub is the board of pqm. A change
    // here alone does not mark a blend.
    rvCallMotion(sub, &pm->psm.ActNum, s);
  }
};

void lights(OBJWORK* objw, SFXOBJ* a, SFXOBJ* b) {
  FMATRIX *nl = nullptr, *lc = nullptr;
  rvSetLight2(&objw->rtw, objw->posi, &nl, &lc);
  for (SFXOBJ* o : {a, b}) {
    if (!o) continue;
    SetObjNormalLight(o, nl);
    SetObjLightColor(o, lc);
    SetObjPause(o, static_cast<u_int>(GameGbl.pause_flag));
  }
}

// The figure's sub-model by its depth on screen.
short variant(const float* posi) {
  FVECTOR p = {posi[0], posi[1], posi[2], 1.0f}, s;
  // The fourth component of the transformed point serves as the depth: 100 gives sub-model 1, 300
  // gives 2 and 600 gives 4.
  sceVu0ApplyMatrix(s, GameGbl.d_wsm, p);
  if (s[3] < kVariant2Depth) return 1;
  if (s[3] < kVariant4Depth) return 2;
  return 4;
}

void variants(Draw& d) {
  const short c = variant(d.objw->posi);
  SetObjCondition(d.fig, c);
  // The slider or board is not given sub-model 1; it takes 2 when the figure is at its nearest.
  if (d.sub) SetObjCondition(d.sub, c == 1 ? 2 : c);
}

// A direction pressed: a blend when the whole pressed word differs from the
// last direction pressed.
void turn_detect(Draw& d) {
  const s32 trg = d.h->trg;
  if (!(trg & kDirs)) return;
  // The new word is compared whole but stored with directions only. After right (0x2000), pressing
  // right again marks nothing, while right together with L1 (0x2004) marks a blend.
  if (d.pm->pwm.old_muki != trg) d.blend = true;
  d.pm->pwm.old_muki = trg & kDirs;
}

void world_blend(Draw& d) {
  PsfxMODEL& m = d.pm->pwm;
  // wip_timer counts the draws since the last blend and stops at 50. A request made while it is 10
  // or less is dropped and just counts as one more draw, so after a blend the next 11 draws cannot
  // start another. The timer is zero after InitPirModel, which holds off the first blend in the
  // same way.
  if (d.blend && m.wip_timer > kWipMin) {
    if (SFXOBJ* a = GetActiveSfx(d.fig)) SetMotionWorldIp(a->pMot, pwwipsp);
    m.wip_timer = 0;
  } else if (m.wip_timer < kWipMax) {
    ++m.wip_timer;
  }
}

void key_se(u64 word, OBJWORK* objw) { ySeKeyOn(word, objw->posi, 0); }

// L2 or L1 pressed starts a spin (L2 first).
void start_spin(Draw& d) {
  HERO_WORK* h = d.h;
  // A press during a running spin is ignored, so the spin can be neither restarted nor changed in
  // kind.
  if (h->b_action != 0) return;
  int kind = 0;
  if (h->trg & kL2)
    kind = 2;
  else if (h->trg & kL1)
    kind = 1;
  if (!kind) return;
  key_se(kSeSpin, d.objw);
  h->b_action = kind;
  h->b_act_rflag = 0;
  d.blend = true;
}

// One frame of a running spin; true while it runs.
bool run_spin(HERO_WORK* h) {
  if (h->b_action != 1 && h->b_action != 2) return false;
  h->b_act_rot = wrap(h->b_act_rot + kPi8);
  // Sixteen steps of pi/8 make one full turn. The 17th call clears the spin and returns false, so
  // the figure leaves it at the angle where it began.
  if (++h->b_act_rflag > 16) {
    h->b_action = 0;
    h->b_act_rflag = 0;
    h->b_act_rot = 0.0f;
    return false;
  }
  return true;
}

// The added half turn makes the yaw face against the given vector: a vector angle of 0 gives pi,
// and an angle of pi gives 0.
float yaw_of(float x, float z) { return wrap(_atan2(x, z) + kPi); }

// Motion while the area-change wipe runs, by the wipe's direction.
void wipe_motion(Draw& d, int muki) {
  if (muki == 1 || muki == 2)
    d.fig_motion(held(d.objw) ? 13 : 11);
  else if (muki == 3 || muki == 4)
    d.fig_motion(10);
}

// Steps a launched hero through its motions: 22 in plain flight, 23 when the ridden gimmick has
// flag 0x1000, and 24 once 23 has ended. In 24 the pitch turns back by pi/8 a draw, a full turn in
// 16 draws, and no new spin can start. A running spin shows motion 39 and returns before the
// chain, which picks up again after the spin.
void launched(Draw& d) {
  OBJWORK* objw = d.objw;
  HERO_WORK* h = d.h;
  PsfxMODEL& m = d.pm->pwm;
  copy4(m.Scale, h->Scale);
  objw->rot[0] = m.ActNum == 24 ? wrap(objw->rot[0] - kPi8) : 0.0f;
  m.Rot[0] = objw->rot[0];
  m.Rot[1] = yaw_of(objw->spd[0], objw->spd[2]);
  if (m.ActNum != 24) start_spin(d);
  if (run_spin(h)) {
    m.Rot[0] = h->b_act_rot;
    d.fig_motion(39);
    return;
  }
  OBJWORK* gim = h->norigimm.get();
  if (gim && (gim->reg0 & 0x1000) && m.ActNum != 24) d.fig_motion(23);
  if (m.ActNum == 23 && ended(d.fig)) {
    d.fig_motion(24);
    h->se_id2 = ySeKeyOn(kSeLaunch, objw->posi, 0);
  } else if (m.ActNum != 23 && m.ActNum != 24) {
    d.fig_motion(22);
  }
}

// While something is held this returns at once and the last motion goes on. L1 is tested after L2,
// so pressing both ends in motion 8, unlike start_spin, where L2 wins. Motions 6 and 8 return
// until they have ended, which keeps the turn and the ordinary idle from cutting them short.
void idle(Draw& d) {
  if (held(d.objw)) return;
  HERO_WORK* h = d.h;
  PsfxMODEL& m = d.pm->pwm;
  if (h->trg & kL2) d.fig_motion(6);
  if (h->trg & kL1) d.fig_motion(8);
  if (m.ActNum == 8) {
    if (GetActCnt(d.fig) == 70.0f) key_se(kSeIdle8, d.objw);
    if (!ended(d.fig)) return;
  }
  if (m.ActNum == 6) {
    if (GetActCnt(d.fig) == 90.0f) key_se(kSeIdle6, d.objw);
    if (!ended(d.fig)) return;
  }
  if (d.turning) {
    d.fig_motion(11);
  } else if ((SysGbl.irqc & 0x3ff) == 0) {
    // Reached when the low ten bits of irqc are zero, one value in 1024; the choice between the
    // two idle variants is then random.
    d.fig_motion((std::rand() & 1) == 0 ? 5 : 4);
  } else if ((m.ActNum == 4 || m.ActNum == 5) && !ended(d.fig)) {
    // the idle variant plays to its end
  } else {
    d.fig_motion(2);
  }
}

// Cases that find no matching condition leave the current motion running, so a motion can outlast
// the state that chose it.
void by_action(Draw& d, float target) {
  OBJWORK* objw = d.objw;
  HERO_WORK* h = d.h;
  PsfxMODEL& m = d.pm->pwm;
  const bool hold = held(objw);
  const float vy = objw->spd[1];
  switch (objw->bun0) {
    case 1:
      d.fig_motion(11);
      break;
    case 2:
      start_spin(d);
      // The spin is added to the target yaw and not to the current one, because facing has already
      // moved Rot[1] on this draw and the angles would otherwise pile up.
      if (run_spin(h)) m.Rot[1] = wrap(target + h->b_act_rot);
      // A vertical speed of exactly 0 keeps the last motion. The change to 29 does not mark a
      // blend by itself.
      if (vy < 0.0f)
        d.fig_motion((h->gimm_flag & PIR_GIMM_BOOSTED) ? 21 : 15);
      else if (vy > 0.0f)
        d.fig_motion(29, false);
      break;
    case 3:
      d.fig_motion(hold ? 28 : 27);
      break;
    case 6:
      // Motion 31 starts at timer 1 and is left to play through timer 10; 32 takes over from 11.
      if (h->timer == 1)
        d.fig_motion(31);
      else if (h->timer >= 11)
        d.fig_motion(32);
      break;
    case 7:
      d.fig_motion(17);
      break;
    case 8:
      d.fig_motion(34);
      break;
    case 9:
      d.fig_motion(18);
      break;
    case 10:
      d.fig_motion(hold ? 38 : 37);
      break;
    case 12:
      if (m.ActNum != 41) d.fig_motion(41);
      break;
    case 13:
      d.fig_motion(d.turning ? 13 : 3);
      break;
    case 14:
    case 40:
      d.fig_motion(44);
      break;
    case 15:
      if (vy < 0.0f)
        d.fig_motion(16);
      else if (vy > 0.0f)
        d.fig_motion(30);
      break;
    case 16:
      d.fig_motion(13);
      break;
    case 18:
      d.fig_motion(14);
      break;
    case 20:
      d.fig_motion(43);
      break;
    case 27:
      if (h->count <= 9) d.fig_motion((h->gimm_flag & PIR_GIMM_BOOST) ? 20 : 19);
      break;
    case 34:
      d.fig_motion(40);
      break;
    case 41:
      d.fig_motion(hold ? 26 : 25);
      break;
    default:
      idle(d);
      break;
  }
}

// The facing of the normal mode; returns the target yaw.
float facing(Draw& d) {
  OBJWORK* objw = d.objw;
  HERO_WORK* h = d.h;
  PsfxMODEL& m = d.pm->pwm;
  if (objw->bun0 == 41) {
    // In action 41 the figure keeps turning, by pi/12 a draw when the vertical speed equals
    // jumpspd_limit. A speed 4 below the limit adds 0.1 to that, about 0.362 in all.
    m.Rot[1] = wrap(m.Rot[1] + kPi12 - (objw->spd[1] - h->jumpspd_limit) / 40.0f);
    return m.Rot[1];
  }
  float target = yaw_of(objw->muki[0], objw->muki[2]);
  // For Muki 1 and 2 the figure stands a quarter turn to either side of the route's direction and
  // muki is not used. On a gimmick's route the direction comes from the object in okuyuka.
  if (h->Muki == 1 || h->Muki == 2) {
    FVECTOR dir = {0.0f, 0.0f, 0.0f, 0.0f};
    if (objw->reg0 & PIR_R0_GIMROUTE)
      GimGetMichiVec(&objw->rtw, dir, h->okuyuka.get());
    else
      GetMichiVec(&objw->rtw, dir);
    target = wrap(_atan2(dir[0], dir[2]) + (h->Muki == 1 ? -kHalfPi : kHalfPi));
  }
  // Wrapping the difference makes the figure turn the shorter way. It moves by at most pi/8 a
  // draw: from 0 to a target of 1.0 it goes 0.393, 0.785, 1.0. The first two of these draws set
  // turning, which idle and by_action read, so this must run before the motion is chosen.
  const float diff = wrap(target - m.Rot[1]);
  if (diff > kPi8) {
    m.Rot[1] += kPi8;
    d.turning = true;
  } else if (diff < -kPi8) {
    m.Rot[1] -= kPi8;
    d.turning = true;
  } else {
    m.Rot[1] = target;
  }
  m.Rot[1] = wrap(m.Rot[1]);
  return target;
}

void slide_debug(OBJWORK* objw) {
  print1(37, 26, "posi x : %d", ee_ftoi(objw->posi[0]));
  print1(37, 27, "     y : %d", ee_ftoi(objw->posi[1]));
  print1(37, 28, "     z : %d", ee_ftoi(objw->posi[2]));
  print1(0, 4, "RouteCnt = %x", GetMichinori(&objw->rtw) >> 12);
  print1(0, 5, "RouteNo = %d", objw->rtw.rtn);
  print1(0, 6, "Life = %d", GameGbl.pirLife[0]);
}

// A negative vertical speed counts as airborne even while yuka_hit still reports a floor.
bool airborne(const OBJWORK* objw, const HERO_WORK* h) { return h->yuka_hit == 0 || objw->spd[1] < 0.0f; }

// The slides' spins: 2 a turn on the spot or in the air, 1 a trick.
bool slide_spin(Draw& d, int spin2_slider, int spin2_air_slider, int spin1_slider) {
  // Returns true whenever a spin was set on entry, including the draw that clears it, so the
  // caller picks its own motion only on the next draw. Kind 2 lasts until motion 97 or 101 ends.
  // Kind 1 plays 100 in the air; on the ground it can start only from motion 53, and from other
  // motions the request is dropped.
  HERO_WORK* h = d.h;
  const int cur = d.pm->pwm.ActNum;
  if (h->b_action == 2) {
    if (cur != 97 && cur != 101) {
      key_se(kSeSlideSpin, d.objw);
      if (airborne(d.objw, h))
        d.pair(101, spin2_air_slider);
      else
        d.pair(97, spin2_slider);
    } else if (ended(d.fig)) {
      h->b_action = 0;
    }
    return true;
  }
  if (h->b_action == 1) {
    if (cur != 100 && airborne(d.objw, h)) {
      key_se(kSeSlideSpinAir, d.objw);
      d.pair(100, spin1_slider);
    } else if (cur == 53) {
      key_se(kSeSpin, d.objw);
      d.pair(54, 3);
    } else if (cur == 100 || cur == 54) {
      if (ended(d.fig)) h->b_action = 0;
    } else {
      h->b_action = 0;
    }
    return true;
  }
  return false;
}

void side_motion(Draw& d) {
  OBJWORK* objw = d.objw;
  HERO_WORK* h = d.h;
  const bool side = h->buki_muki == 1, hold = held(objw);
  // These actions are settled before slide_spin, so they override a running spin; 6 and 7 also
  // cancel it.
  switch (objw->bun0) {
    case 34:
      return d.pair(99, 48);
    case 10:
      return d.pair(98, 47);
    case 20:
      return d.pair(88, 37);
    case 27:
      return d.pair(93, 42);
    case 8:
      return d.pair(side ? 71 : 70, side ? 20 : 19);
    case 9:
      return d.pair(side ? 71 : 70, side ? 32 : 31);
    case 6:
      h->b_action = 0;
      return d.pair(side ? 65 : 64, side ? 14 : 13);
    case 7:
      h->b_action = 0;
      return d.pair(side ? 79 : 78, side ? 28 : 27);
    default:
      break;
  }
  if (slide_spin(d, 46, 50, 49)) return;
  const float vy = objw->spd[1];
  // Vertical speeds from -2 to 2 count as level riding, so a speed of -1.5 still lets the pad
  // choose the motion.
  if (vy < -2.0f) return d.pair(hold ? 91 : 76, hold ? 40 : 25);
  if (vy > 2.0f) return d.pair(hold ? 94 : 89, hold ? 43 : 38);
  if (h->lvl & kRight) return d.pair(hold ? 60 : 55, hold ? 9 : 4);
  if (h->lvl & kLeft) return d.pair(hold ? 63 : 58, hold ? 12 : 7);
  if (hold) return d.pair(59, 8);
  d.pair(53, 3);
}

void behind_motion_stage1(Draw& d) {
  OBJWORK* objw = d.objw;
  HERO_WORK* h = d.h;
  const bool right = (h->lvl & h->right_move) != 0, left = (h->lvl & h->left_move) != 0;
  const bool up = (h->lvl & h->up_move) != 0, down = (h->lvl & h->down_move) != 0;
  // This test comes first, so in the air neither the pad nor actions 6 and 7 have any effect on
  // the motion. No spin is run in this variant.
  if (airborne(objw, h) || objw->bun0 == 20) return d.pair(53, 3);
  if (objw->bun0 == 6 || objw->bun0 == 7) {
    h->b_action = 0;
    if (down) {
      if (right) return d.pair(69, 5);
      if (left) return d.pair(68, 4);
      return d.pair(65, 2);
    }
    if (right) return d.pair(67, 5);
    if (left) return d.pair(66, 4);
    return d.pair(64, 2);
  }
  if (!right && !left) {
    if (up) return d.pair(55, 2);
    if (down) return d.pair(53, 3);
    return d.pair(53, 2);
  }
  if (right) return d.pair(57, 5);
  d.pair(56, 4);
}

void behind_motion(Draw& d) {
  OBJWORK* objw = d.objw;
  HERO_WORK* h = d.h;
  const bool right = (h->lvl & h->right_move) != 0, left = (h->lvl & h->left_move) != 0;
  const bool up = (h->lvl & h->up_move) != 0, down = (h->lvl & h->down_move) != 0;
  const bool hold = held(objw);
  // Actions 6 and 7 are taken before slide_spin and cancel a spin. Those in the second switch wait
  // until the spin is over, even 34, which in side_motion comes first.
  switch (objw->bun0) {
    case 6:
      h->b_action = 0;
      if (down) {
        if (right) return d.pair(69, 18);
        if (left) return d.pair(68, 17);
        return d.pair(65, 14);
      }
      if (right) return d.pair(67, 16);
      if (left) return d.pair(66, 15);
      return d.pair(64, 13);
    case 7:
      h->b_action = 0;
      if (down) {
        if (right) return d.pair(81, 30);
        if (left) return d.pair(80, 29);
        return d.pair(65, 14);
      }
      return d.pair(78, 27);
    default:
      break;
  }
  if (slide_spin(d, 46, 50, 49)) return;
  switch (objw->bun0) {
    case 34:
      return d.pair(99, 48);
    case 10:
      return d.pair(98, 47);
    case 27:
      return d.pair(93, 42);
    case 20:
      return d.pair(88, 37);
    case 8:
      if (down) {
        if (right) return d.pair(75, 24);
        if (left) return d.pair(74, 23);
        return d.pair(71, 20);
      }
      if (right) return d.pair(73, 22);
      if (left) return d.pair(72, 21);
      return d.pair(70, 19);
    case 9:
      if (down) {
        if (right) return d.pair(87, 36);
        if (left) return d.pair(86, 35);
        return d.pair(83, 32);
      }
      if (right) return d.pair(85, 34);
      if (left) return d.pair(84, 33);
      return d.pair(82, 31);
    default:
      break;
  }
  const float vy = objw->spd[1];
  // Unlike in the side slide, a small speed that is not zero has its own motion: -1.5 gives 77, or
  // 92 while holding. The pad counts only at exactly 0.
  if (vy != 0.0f) {
    if (vy < -2.0f) return d.pair(hold ? 91 : 76, hold ? 40 : 25);
    if (vy > 2.0f) return d.pair(hold ? 94 : 89, hold ? 43 : 38);
    return d.pair(hold ? 92 : 77, hold ? 41 : 26);
  }
  // Leaning right or left uses the same motions whether or not something is held, and right wins
  // when both are down.
  if (right) return d.pair(57, 6);
  if (left) return d.pair(56, 5);
  if (up) return d.pair(hold ? 60 : 55, hold ? 9 : 4);
  if (down) return d.pair(hold ? 63 : 58, hold ? 12 : 7);
  d.pair(hold ? 59 : 53, hold ? 8 : 3);
}

// The pipe slide's base matrix: the slide's yaw, then the figure's angles.
void pipe_matrix(FMATRIX m, const OBJWORK* objw, const PsfxMODEL& f) {
  // Rotations do not commute, so this order must stay. The translation goes in last so that the
  // turns do not move the position.
  sceVu0UnitMatrix(m);
  sceVu0RotMatrixY(m, m, -objw->freg1);
  sceVu0RotMatrixZ(m, m, f.Rot[2]);
  sceVu0RotMatrixX(m, m, f.Rot[0]);
  sceVu0RotMatrixY(m, m, f.Rot[1]);
  sceVu0TransMatrix(m, m, f.Trans);
}

void place(SFXOBJ* o, PsfxMODEL& m, int order) { SetBaseMatrix(o, &m.Rot, &m.Trans, order); }

}  // namespace

int rvCallMotion(PSFXOBJ pObj, int* now, int after) {
  // Asking for the motion already recorded does nothing, which lets the draws ask on every frame
  // without starting it over. The number behind now must therefore belong to the same object as
  // pObj.
  if (*now == after) return 0;
  *now = after;
  SetActIp(pObj, after);
  return 1;
}

void InitPirModel(OBJWORK* objw) {
  const u32 adr = getmem(sizeof(pwMODEL));
  if (adr == 0xffffffff) {
    // The hero then has no model and is not drawn.
    std::printf("InitPirModel: no block for the hero's model\n");
    objw->Prim = nullptr;
    return;
  }
  auto* pm = ee_ptr<pwMODEL>(adr);
  // Clearing the block leaves the object pointers null until they are filled, and the draws test
  // them before use.
  std::memset(static_cast<void*>(pm), 0, sizeof *pm);
  objw->Prim = pm;

  PsfxMODEL& f = pm->pwm;
  f.Trans[1] = 25.0f;
  f.Trans[2] = 200.0f;
  f.Trans[3] = 1.0f;
  f.Scale[0] = f.Scale[1] = f.Scale[2] = f.Scale[3] = 1.0f;
  f.ActNum = 2;
  f.pObj = GetSfxObjectData(PW_MODEL_FIGURE);
  if (f.pObj) {
    cvAttachPoolA_Pirwen(objw, f.pObj);
    SetObjCondition(f.pObj, 1);
    SetAct(f.pObj, 2);
    place(f.pObj, f, 0);
  }

  PsfxMODEL& mir = pm->mir;
  mir.pObj = GetSfxObjectData(PW_MODEL_FIGURE);
  if (mir.pObj) {
    SetObjOutlineOff(mir.pObj);
    SetAct(mir.pObj, 2);
    // The mirror object is placed with the figure's angles and position, here and in
    // DrawMirSfxPirwen; those of mir stay zero.
    place(mir.pObj, f, 0);
    SetObjCondition(mir.pObj, 1);
  }

  rvWipeInit();

  PsfxMODEL& s = pm->psm;
  s.ActNum = 1;
  copy4(s.Trans, f.Trans);
  s.Scale[0] = s.Scale[1] = s.Scale[2] = s.Scale[3] = 1.0f;
  s.pObj = GetSfxObjectData(PW_MODEL_SLIDER);
  if (s.pObj) {
    SetObjCondition(s.pObj, 2);
    SetAct(s.pObj, 1);
    place(s.pObj, s, 0);
  }

  PsfxMODEL& b = pm->pqm;
  b.pObj = GetSfxObjectData(PW_MODEL_BOARD);
  if (b.pObj) {
    SetObjCondition(b.pObj, 2);
    b.ActNum = 1;
    SetAct(b.pObj, 1);
    place(b.pObj, b, 0);
  }

  GetWsMtx();
}

void DrawSfxPirwen(OBJWORK* objw) {
  HERO_WORK* h = hero_of(objw);
  pwMODEL* pm = model_of(objw);
  if (!h || !pm || !pm->pwm.pObj) return;
  Draw d{objw, h, pm, pm->pwm.pObj, nullptr};
  PsfxMODEL& m = pm->pwm;
  lights(objw, d.fig, nullptr);
  variants(d);
  turn_detect(d);

  m.Rot[2] = (h->gimm_flag & PIR_GIMM_REVERSE) ? kPi : 0.0f;
  const float target = facing(d);
  // In motion 24 the pitch must carry over, since launched turns it on from its last value; in
  // other motions it is reset.
  if (m.ActNum != 24) objw->rot[0] = m.Rot[0] = 0.0f;

  const rvWIPE_WRK& w = GameGbl.wipe;
  // The order is the priority: a launch beats the closing wipe, which beats the gimmick pose of
  // action 11, then the opening wipe, and last the hero's own action.
  if (h->gimm_flag & PIR_GIMM_HIDDEN) {
    launched(d);
  } else if (w.outtime > 0) {
    wipe_motion(d, w.imuki);
  } else if ((h->gimm_flag & 0x200) && objw->bun0 == 11) {
    if (h->Muki == 1 || h->Muki == 2) {
      d.fig_motion(h->Muki == 1 ? 46 : 47);
      m.Rot[1] = yaw_of(objw->muki[0], objw->muki[2]);
    } else {
      d.fig_motion(45);
    }
  } else if (w.intime != 0) {
    wipe_motion(d, w.omuki);
  } else {
    by_action(d, target);
  }
  // Outside action 2 a spin does not last into the next draw.
  if (objw->bun0 != 2) h->b_action = 0;

  world_blend(d);
  copy4(m.Trans, objw->posi);
  m.Trans[3] = 1.0f;
  place(d.fig, m, 1);
  // Motion, blend and placement have been updated by now even if the figure is skipped; motcnt
  // then keeps its value from the last visible draw.
  if (shown(h)) {
    SetObjScale(d.fig, &m.Scale);
    ModelDraw(d.fig);
    h->motcnt = GetActCnt(d.fig);
  }
}

void DrawSfxPirwen_SS(OBJWORK* objw) {
  slide_debug(objw);
  HERO_WORK* h = hero_of(objw);
  pwMODEL* pm = model_of(objw);
  if (!h || !pm || !pm->pwm.pObj || !pm->psm.pObj) return;
  Draw d{objw, h, pm, pm->pwm.pObj, pm->psm.pObj};
  lights(objw, d.fig, d.sub);
  variants(d);
  turn_detect(d);

  const float target = yaw_of(objw->muki[0], objw->muki[2]);
  // The yaw closes a sixteenth of the remaining gap each draw, the shorter way round: a gap of 0.8
  // moves it by 0.05. The turn therefore slows as it nears the target.
  objw->rot[1] = wrap(objw->rot[1] + wrap(target - objw->rot[1]) * 0.0625f);
  for (int i = 0; i < 3; ++i) pm->pwm.Rot[i] = pm->psm.Rot[i] = objw->rot[i];

  side_motion(d);
  world_blend(d);
  copy4(pm->pwm.Trans, objw->posi);
  pm->pwm.Trans[3] = 1.0f;
  if (!shown(h)) return;
  pm->pwm.Trans[1] += kSlideDrop;
  copy4(pm->psm.Trans, pm->pwm.Trans);
  place(d.fig, pm->pwm, 1);
  place(d.sub, pm->psm, 1);
  ModelDraw(d.fig);
  ModelDraw(d.sub);
}

void DrawSfxPirwen_BH(OBJWORK* objw) {
  slide_debug(objw);
  HERO_WORK* h = hero_of(objw);
  pwMODEL* pm = model_of(objw);
  if (!h || !pm) return;
  // The high byte of vision chooses the second object: 0x0102 gives 1 and so the board, other
  // values the slider.
  const bool stage1 = (GameGbl.vision >> 8) == 1;
  SFXOBJ* second = stage1 ? pm->pqm.pObj.get() : pm->psm.pObj.get();
  if (!pm->pwm.pObj || !second) return;
  Draw d{objw, h, pm, pm->pwm.pObj, second};
  const bool pipe = objw->bun1 == 4;
  lights(objw, d.fig, d.sub);
  variants(d);

  // In the pipe freg1 is left out because pipe_matrix applies it as a separate turn; including it
  // here would count it twice.
  const float yaw = pipe ? wrap(kPi - objw->rot[1]) : wrap(kPi - objw->rot[1] - objw->freg1);
  // psm is filled even when the board is drawn, because the second object is placed from psm in
  // either case.
  for (PsfxMODEL* m : {&pm->pwm, &pm->psm}) {
    m->Rot[0] = objw->rot[0];
    m->Rot[1] = yaw;
    m->Rot[2] = objw->rot[2];
  }

  if (stage1)
    behind_motion_stage1(d);
  else
    behind_motion(d);
  world_blend(d);

  PsfxMODEL& f = pm->pwm;
  copy4(f.Trans, objw->posi);
  f.Trans[3] = 1.0f;
  if (!shown(h)) return;
  if (pipe) {
    // In the pipe the offset follows slant instead of the y axis: a slant of (0, 1, 0) gives the
    // plain drop of 16, and (1, 0, 0) shifts x by 16.
    for (int i = 0; i < 3; ++i) f.Trans[i] += kSlideDrop * h->slant[i];
  } else {
    f.Trans[1] += kSlideDrop;
  }
  copy4(pm->psm.Trans, f.Trans);
  if (pipe) {
    FMATRIX mtx;
    pipe_matrix(mtx, objw, f);
    SetBaseMatrix2(d.fig, mtx);
    // This call has to come before the writes below, which replace the base it sets up with the
    // figure's own matrix so that both objects share one pose.
    SetBaseMatrix(d.sub, &pm->psm.Rot, &pm->psm.Trans, 1);
    COORD* base = d.sub->pMot->pBaseCoord;
    copy4(base->Rot, f.Rot);
    base->Rot[3] = 0.0f;
    copy4(base->Trans, f.Trans);
    base->Trans[3] = 1.0f;
    std::memcpy(base->Mtx, mtx, sizeof(FMATRIX));
    base->Flag = -1;
  } else {
    place(d.fig, f, 1);
    place(d.sub, pm->psm, 1);
  }
  ModelDraw(d.fig);
  ModelDraw(d.sub);
}

void DrawMirSfxPirwen(OBJWORK* objw) {
  pwMODEL* pm = model_of(objw);
  if (!pm || !pm->mir.pObj || !pm->pwm.pObj) return;
  SFXOBJ* mir = pm->mir.pObj;
  // The pose is taken from the main figure and the mirror object is paused, so this belongs after
  // the mode's own draw, which updates that motion and the placement in pwm.
  SetSfxMotionSync(mir, pm->pwm.pObj);
  SetObjPause(mir, 1);
  FMATRIX *nl = nullptr, *lc = nullptr;
  rvSetLight2(&objw->rtw, objw->posi, &nl, &lc);
  SetObjNormalLight(mir, nl);
  SetObjLightColor(mir, lc);
  place(mir, pm->pwm, 1);
  ModelDraw(mir);
}

void rvSetPirwenShadow(OBJWORK* objw) {
  HERO_WORK* h = hero_of(objw);
  pwMODEL* pm = model_of(objw);
  if (!h || !pm || !pm->pwm.pObj) return;
  // The shadow direction is +y by default, -y when the hero is reversed, and the slant vector in
  // the pipe, which takes priority over the reverse flag.
  FVECTOR dir = {0.0f, 1.0f, 0.0f, 0.0f};
  if (objw->bun1 == 4)
    copy4(dir, h->slant);
  else if (h->gimm_flag & PIR_GIMM_REVERSE)
    dir[1] = -1.0f;
  cvSetShadow2(objw->posi, dir, pm->pwm.pObj);
}

// Without a hero no output is written. Without a model pos and rot change only in their fourth
// component, and without hero work yuka is left alone, so callers should set starting values.
void rv_ptget_pirwen(FVECTOR* pos, FVECTOR* rot, RT_WRK* rtw, s16* rtno, s32* mcn, s32* yuka) {
  OBJWORK* objw = GameGbl.pirwen.get();
  if (!objw) return;
  HERO_WORK* h = hero_of(objw);
  pwMODEL* pm = model_of(objw);
  if (pm) {
    copy4(*pos, pm->pwm.Trans);
    copy4(*rot, pm->pwm.Rot);
  }
  (*pos)[3] = 1.0f;
  (*rot)[3] = 1.0f;
  *rtw = objw->rtw;
  *rtno = static_cast<s16>(GetMichiNo(rtw->rtp.get()));
  *mcn = rtw->mcn;
  if (h) *yuka = h->yuka_hit;
}

// Turns and shifts an object by the buttons held on pad 0. The steps are pi/64 for tilt and pi/16
// for turn, so a full circle takes 128 or 32 calls. Rot and Trans are passed on as FVECTOR and
// must each point to four floats.
void rvBaseMove(PSFXOBJ pObj, float* Rot, float* Trans) {
  const s32 lvl = GameGbl.kpd[0].lvl;
  constexpr float kTilt = 0.0490874f, kTurn = 0.1963495f;
  if (lvl & kDown) Rot[0] += kTilt;
  if (lvl & kUp) Rot[0] -= kTilt;
  if (lvl & kRight) Rot[1] += kTurn;
  if (lvl & kLeft) Rot[1] -= kTurn;
  for (int i = 0; i < 2; ++i) {
    if (Rot[i] > kPi) Rot[i] -= kTwoPi;
    if (Rot[i] < -kPi) Rot[i] += kTwoPi;
  }
  if (lvl & kR1) Trans[2] -= 5.0f;
  if (lvl & kR2) Trans[2] += 5.0f;
  SetBaseMatrix(pObj, reinterpret_cast<FVECTOR*>(Rot), reinterpret_cast<FVECTOR*>(Trans), 0);
}
