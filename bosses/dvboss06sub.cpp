// The boss's sub-states: the jump (and the super jump, which runs the same
// rows 44 further on), the dash, the spirit attack, the homing dash, the
// escape after a hit on its mist, and the two returns.
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "bosses/dvb2eff.h"
#include "bosses/dvboss06.h"
#include "bosses/dvgeom.h"
#include "render/sfxmot.h"
#include "world/route.h"

using namespace dvboss06;

namespace {

constexpr float kPi = 3.141592f;
// Turn steps in radians: pi/400 is 0.45 degrees, pi/20 is 9 degrees. The flight turns slowly, the
// hop and the homing turn fast.
constexpr float kTurn400 = kPi / 400.0f, kTurn200 = kPi / 200.0f, kTurn50 = kPi / 50.0f, kTurn20 = kPi / 20.0f;
constexpr float kHopSpeed = 20.0f;
// A height, with y growing downward: a body coming up from beneath has risen far enough once its y
// is below 450.
constexpr float kRisenFromBelow = 450.0f;
constexpr int kHeadJump = 42, kHeadDash = 43;

dvBoss06Data* work(OBJWORK* objw) { return dvBoss06Work(objw); }
void next(OBJWORK* objw) { objw->bun1 += 1; }
// Zero counts as positive, so the result is never 0 and a speed multiplied by it cannot vanish.
int sign(int v) { return v < 0 ? -1 : 1; }

void turn(OBJWORK* objw, float step) { objw->rot[1] = dvSetMukiRot(objw, work(objw)->rt_spd, step); }
void route_turn(OBJWORK* objw) { objw->rot[1] = dvSetMukiRot3(objw, work(objw)->rt_spd); }
void homing_turn(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  objw->rot[1] = dvSetMukiRot2(objw, w->rt_spd, w->rt_homing_muki_off, kTurn20);
}

// Landing: y has passed the route point's y + y_off; y is then set to it.
bool landed(OBJWORK* objw) {
  // y grows downward, so a body below the ground has the larger y. Setting y to the ground takes
  // back the overshoot of the last fall step.
  const float ground = floor_y(objw) + work(objw)->y_off;
  if (objw->posi[1] <= ground) return false;
  objw->posi[1] = ground;
  return true;
}

// The head reaction of a jump: motion 42 is played while the hero touches
// the head; the motion count goes on from the jump's own.
void head_jump(OBJWORK* objw) {
  // mot_pre is a latch here: 42 is sent once per touch, and clearing it to 0 lets a later touch
  // send it again. mot_num is not written, so the jump's sequence keeps its place.
  dvBoss06Data* w = work(objw);
  if (w->fl_head && w->mot_pre != kHeadJump) {
    w->mot_pre = kHeadJump;
    SetActIp(w->sfx_boss, kHeadJump);
  } else if (!w->fl_head && w->mot_pre == kHeadJump) {
    w->mot_pre = 0;
  }
}

// The dash's: motion 43, then back to the one it replaced.
void head_dash(OBJWORK* objw) {
  // While 43 plays, fl_head is not looked at, so a lasting touch cannot restart the motion or
  // overwrite the saved mot_pre with 43.
  dvBoss06Data* w = work(objw);
  if (w->mot_num == kHeadDash) {
    if (body_motion_end(objw)) body_motion(objw, w->mot_pre);
  } else if (w->fl_head) {
    w->mot_pre = w->mot_num;
    body_motion(objw, kHeadDash);
  }
}

// The brake: rt_spd += rt_acc; true in the frame its sign turns.
bool brake(OBJWORK* objw) {
  // Needs a non-zero rt_spd and an rt_acc of the opposite sign. With 10 and -4 the speed goes 6,
  // 2, -2 and the third call returns true. The overshoot of -2 stays in rt_spd, and a speed that
  // starts at 0 never reports a turn.
  dvBoss06Data* w = work(objw);
  const int before = w->rt_spd;
  w->rt_spd += w->rt_acc;
  return (before > 0 && w->rt_spd <= 0) || (before < 0 && w->rt_spd >= 0);
}

// Moves the motion and the sub-state on together, so the two sequences stay in step.
bool motion_done_next(OBJWORK* objw) {
  if (!body_motion_end(objw)) return false;
  body_motion_next(objw);
  next(objw);
  return true;
}

void Null(OBJWORK*) {}

// ---- The jump.

void Jump00(OBJWORK* objw) {
  // Ends with a relative step of bun1 because the same rows serve the jump and the super jump.
  // After a jump or super jump it starts at motion 4 and skips one row; otherwise it starts at
  // motion 3. The launch speed must be chosen before dvSetBrakeVal, which takes it as input.
  dvBoss06Data* w = work(objw);
  w->fall_g = w->para_jump_up_g;
  objw->spd[1] = w->para_spd_v0;
  w->rt_spd = toward_hero(objw, w->para_rt_spd_1st);
  dvSetBrakeVal(objw, w->rt_spd, w->para_rt_brake_def, w->para_rt_acc_def);
  if (w->mode_pre == dv6MODE_JUMP || w->mode_pre == dv6MODE_SUPER) {
    body_motion(objw, 4);
    objw->bun1 += 2;
  } else {
    body_motion(objw, 3);
    objw->bun1 += 1;
  }
}

// The plain waiting row, used in the table wherever a sub-state has nothing to do but play out its
// motion.
void Jump01(OBJWORK* objw) { motion_done_next(objw); }

// Steps the row but not the motion; Jump04 does that when the body is already in the air.
void Jump03(OBJWORK* objw) {
  if (body_motion_end(objw)) next(objw);
}

void Jump04(OBJWORK* objw) {
  // The rise has to outlast this motion: Jump05 finds the top by a sign change within its own
  // frame and would miss one that happened here.
  route_move(objw);
  dvCalcYPos(objw);
  motion_done_next(objw);
  turn(objw, kTurn400);
}

void Jump05(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  route_move(objw);
  // Positive spd[1] is upward. The frame in which it falls to zero or below is the top, and from
  // the next frame the body falls under para_jump_do_g.
  const float before = objw->spd[1];
  dvCalcYPos(objw);
  if (before > 0.0f && objw->spd[1] <= 0.0f) {
    next(objw);
    w->fall_g = w->para_jump_do_g;
    body_motion_next(objw);
  }
  turn(objw, kTurn400);
}

void Jump06(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  route_move(objw);
  dvCalcYPos(objw);
  // The floor itself stops a body whose legs were not measured (a frame not
  // drawn leaves the joints where they were).
  if (dvBossSetLegs(objw) < objw->posi[1] || objw->posi[1] > floor_y(objw)) {
    // y is set whichever test fired, so a late landing leaves no overshoot. The flight speed gives
    // way to rt_brake, which Jump07 then runs down to zero.
    objw->posi[1] = floor_y(objw) + w->y_off;
    w->rt_spd = w->rt_brake;
    next(objw);
    body_motion_next(objw);
  }
  turn(objw, kTurn400);
  head_jump(objw);
}

void Jump07(OBJWORK* objw) {
  // Turning comes before the brake, so in the frame the speed changes sign the body still faces
  // its old direction instead of swinging round.
  turn(objw, kTurn200);
  const bool turned = brake(objw);
  route_move(objw);
  if (!turned) return;
  next(objw);
  objw->reg0 = work(objw)->para_brake_wait;
}

void Jump08(OBJWORK* objw) {
  // A wait of 3 returns three times (2, 1, 0) and acts on the fourth call, at -1.
  if (--objw->reg0 >= 0) return;
  body_motion_next(objw);
  next(objw);
}

void Jump10(OBJWORK* objw) {
  if (!body_motion_end(objw)) return;
  // A small hop on the spot; fall_g is still the falling value set in Jump05.
  objw->spd[1] = kHopSpeed;
  next(objw);
}

void Jump11(OBJWORK* objw) {
  // The 1 passed to toward_hero serves just as a direction, so rt_spd stays untouched. x and z are
  // pinned to the route point while y alone follows the hop.
  objw->rot[1] = dvSetMukiRot(objw, toward_hero(objw, 1), kTurn20);
  dvCalcYPos(objw);
  FVECTOR p;
  route_point(objw, p);
  objw->posi[0] = p[0];
  objw->posi[2] = p[2];
  if (!landed(objw)) return;
  body_motion_next(objw);
  next(objw);
}

void Jump12(OBJWORK* objw) {
  if (body_motion_end(objw)) set_main(objw, dv6FIRST_ATTACK);
}

void Jump13(OBJWORK* objw) {
  if (!body_motion_end(objw)) return;
  body_motion(objw, 3);
  set_main(objw, dv6FIRST_ATTACK);
}

// The super jump's own last row: it shares the jump's other rows and differs in where it goes
// next.
void SuperJump12(OBJWORK* objw) {
  if (body_motion_end(objw)) set_main(objw, dv6SUPER_JUMP_INIT);
}

// ---- The dash.

void Dash00(OBJWORK* objw) {
  // rt_acc is given the sign opposite to the speed, as brake needs. reg0 starts at 0 because
  // Dash05 adds up the distance in it. The sub-state is set outright, which passes over rows 01
  // and 02.
  dvBoss06Data* w = work(objw);
  w->rt_spd = toward_hero(objw, w->rt_dash_spd);
  w->rt_brake = 0;
  w->rt_acc = w->rt_spd < 0 ? w->rt_dash_brake_acc : -w->rt_dash_brake_acc;
  objw->reg0 = 0;
  set_sub(objw, dv6SUB_DASH03);
}

void Dash01(OBJWORK* objw) {
  body_motion(objw, 33);
  next(objw);
}

void Dash03(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  turn(objw, kTurn50);
  if (!body_motion_end(objw)) return;
  body_motion_next(objw);
  set_sub(objw, dv6SUB_DASH05);
  // The ball keeps its own copy of the speed, so the boss's later braking does not slow it. The
  // result is not needed: with no free slot the dash runs without mist.
  dvSetBoss06MistBallDash(objw, w->rt_spd, w->rt_dash_mist_offset);
}

void Dash05(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  route_move(objw);
  // The absolute speed makes both directions count up. At 30 a frame and an rt_around of 1000 the
  // run ends in frame 34, at 1020.
  objw->reg0 += std::abs(w->rt_spd);
  if (objw->reg0 > w->rt_around) {
    body_motion_next(objw);
    next(objw);
  }
  route_turn(objw);
  head_dash(objw);
}

void Dash06(OBJWORK* objw) {
  // Still at full speed: braking begins in Dash07, after this motion has ended.
  route_move(objw);
  motion_done_next(objw);
  route_turn(objw);
}

void Dash07(OBJWORK* objw) {
  const bool turned = brake(objw);
  route_move(objw);
  if (turned) {
    body_motion_next(objw);
    next(objw);
    // The dash ball has no distance limit of its own and would run on while the boss lives, so it
    // is removed here. The call frees mist balls of every kind.
    dvDeleteMist();
  }
  route_turn(objw);
}

void Dash08(OBJWORK* objw) {
  if (body_motion_end(objw)) set_main(objw, dv6FIRST_ATTACK);
}

void Dash09(OBJWORK* objw) {
  if (--objw->reg0 < 0) set_main(objw, dv6FIRST_ATTACK);
}

// ---- The spirit attack.

void Spirit00(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  // Speed and gravity are set already, but y does not move until Spirit02 calls dvCalcYPos; the
  // row between waits for the motion.
  w->fall_g = w->sp_jump_up_g;
  objw->spd[1] = w->sp_jump_spd;
  objw->reg0 = w->sp_st_wait;
  next(objw);
  w->cam_set = 4;
}

void Spirit02(OBJWORK* objw) {
  FVECTOR p;
  route_point(objw, p);
  objw->posi[0] = p[0];
  objw->posi[2] = p[2];
  const float before = objw->spd[1];
  dvCalcYPos(objw);
  // At the top the body simply stays there, since Spirit03 to Spirit05 do not call dvCalcYPos.
  // spd[1] keeps its value and is the starting speed of the later fall.
  if (before > 0.0f && objw->spd[1] <= 0.0f) {
    body_motion_next(objw);
    next(objw);
  }
}

void Spirit03(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  if (!body_motion_end(objw)) return;
  // The three swarms and the wait in Spirit04 take the same sp_atk_wait, so the two stay matched
  // when it is tuned.
  objw->reg0 = w->sp_atk_wait;
  body_motion_next(objw);
  next(objw);
  for (const int tex : {w->tex_smoke, w->tex_smoke2, w->tex_smoke3}) dvB2_ConSet(objw, w->sp_atk_wait, tex);
}

void Spirit04(OBJWORK* objw) {
  if (--objw->reg0 >= 0) return;
  // GenkiWait watches bun1 for SPIRIT05 and ends the charged ball then. Skipping that row would
  // leave the ball following the boss.
  next(objw);
  body_motion_next(objw);
}

void Spirit05(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  if (!body_motion_end(objw)) return;
  w->cam_set = 5;
  w->fall_g = w->sp_jump_do_g;
  // n is the number of frames the fall will take, so fall_g must be set first. Dividing the
  // position by n brings the body to x = z = 0 on landing: from x = 600 with n = 30 it moves -20 a
  // frame. The lower limit of 1 prevents a division by zero.
  int n = dvCalcInterPoint2RouteByY(objw->spd[1], w->fall_g, objw->posi[1], floor_y(objw) + w->y_off);
  if (n < 1) n = 1;
  objw->spd[0] = -objw->posi[0] / static_cast<float>(n);
  objw->spd[2] = -objw->posi[2] / static_cast<float>(n);
  body_motion_next(objw);
  next(objw);
}

void Spirit06(OBJWORK* objw) {
  dvCalcYPos(objw);
  objw->posi[0] += objw->spd[0];
  objw->posi[2] += objw->spd[2];
  if (!landed(objw)) return;
  // Removes what rounding left of x and z, so the body stands exactly at the centre, where
  // Spirit07 sets the ring.
  objw->posi[0] = objw->posi[2] = 0.0f;
  objw->reg0 = work(objw)->sp_ed_wait;
  next(objw);
}

void Spirit07(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  if (--objw->reg0 >= 0) return;
  next(objw);
  objw->reg0 = w->sp_ed_mot_wait;
  FVECTOR at = {0.0f, w->circ_height, 0.0f, 1.0f};
  dvB2_CircleAttackSet(at, w->circ_len, w->circ_width, w->circ_spd, w->circ_timer, w->tex_ring, w->circ_div);
}

void Spirit08(OBJWORK* objw) {
  if (--objw->reg0 >= 0) return;
  body_motion_next(objw);
  next(objw);
}

void Spirit09(OBJWORK* objw) {
  if (!body_motion_end(objw)) return;
  set_main(objw, dv6RETURN_JUMP_INIT);
  spawners(objw, 0, 0, 1, 0);
  dvDeleteZakoCmn();
}

// ---- The homing dash and the escape.

void HomingDash00(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  // As in Dash00, rt_acc opposes the speed. The motion differs by direction, 26 for negative and
  // 24 for positive, and HomingDash02 reads it back from mot_num.
  w->rt_spd = toward_hero(objw, w->rt_homing_spd);
  w->rt_brake = 0;
  w->rt_acc = w->rt_spd < 0 ? w->rt_homing_acc : -w->rt_homing_acc;
  body_motion(objw, w->rt_spd < 0 ? 26 : 24, false);
  homing_turn(objw);
  next(objw);
}

void HomingDash01(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  route_move(objw);
  // The speed is held until toward_hero no longer returns it, which means the hero is not ahead
  // any more; then braking starts.
  if (toward_hero(objw, w->rt_spd) != w->rt_spd) next(objw);
  homing_turn(objw);
}

void HomingDash02(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  // The run's direction comes from rt_acc, which keeps its sign even if the speed crosses zero.
  // With speed -30, rt_acc 4 and a limit of 10, the product goes 26, 22, 18, 14, 10, 6 and the
  // sixth frame moves on.
  const int dir = -sign(w->rt_acc);
  w->rt_spd += w->rt_acc;
  route_move(objw);
  if (w->rt_spd * dir < w->rt_homing_hanten_spd) {
    next(objw);
    body_motion(objw, w->mot_num == 24 ? 44 : 45);
  }
  homing_turn(objw);
}

void HomingDash03(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  // Once the sign turns, rt_acc = 0 freezes the small speed left over: -2 with rt_acc 4 becomes 2
  // and stays 2 until the motion ends.
  if (brake(objw)) w->rt_acc = 0;
  route_move(objw);
  if (body_motion_end(objw)) {
    next(objw);
    objw->reg0 = w->wait_homing_dash;
  }
  homing_turn(objw);
}

void HomingDash04(OBJWORK* objw) {
  // Starts the homing dash over, so the cycle repeats until something else changes the state, such
  // as RollingInit of the mist ball sending the boss to its escape.
  if (--objw->reg0 < 0) set_sub(objw, dv6SUB_HOMING_DASH00);
}

void HomingEscape00(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  // Keeps the direction the boss was already moving in; a standing boss escapes in the positive
  // one.
  w->rt_spd = w->rt_escape_spd * sign(w->rt_spd);
  body_motion(objw, 25);
  objw->reg0 = 0;
  next(objw);
}

void HomingEscape01(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  route_move(objw);
  objw->reg0 += std::abs(w->rt_spd);
  // boss_go_around counts quarter laps, with rt_max / 4 rounded down: 3 on a route of 1002 gives
  // 750, which the distance must exceed.
  if (objw->reg0 > w->boss_go_around * (w->rt_max / 4)) next(objw);
  route_turn(objw);
}

void HomingEscape02(OBJWORK* objw) { set_main(objw, dv6HOMING_DASH_INIT); }

// ---- The returns.

void ReturnJump01(OBJWORK* objw) {
  dvBoss06Data* w = work(objw);
  if (!body_motion_end(objw)) return;
  // This speed is used for the facing in ReturnJump02, not for movement along the route.
  w->rt_spd = toward_hero(objw, w->para_rt_spd_1st);
  next(objw);
}

void ReturnJump02(OBJWORK* objw) {
  // Flies in a straight line off the route, so spd must hold the whole launch velocity on entry.
  // The body turns only while falling, when spd[1] is negative.
  objw->posi[0] += objw->spd[0];
  objw->posi[2] += objw->spd[2];
  if (objw->spd[1] < 0.0f) turn(objw, kTurn20);
  dvCalcYPos(objw);
  if (!landed(objw)) return;
  body_motion_next(objw);
  next(objw);
}

void HomingReturn01(OBJWORK* objw) {
  objw->posi[0] += objw->spd[0];
  objw->posi[2] += objw->spd[2];
  turn(objw, kTurn20);
  dvCalcYPos(objw);
  // There is no ground test on the way up; y is left where it is once it has risen past the limit.
  if (objw->posi[1] >= kRisenFromBelow) return;
  body_motion_next(objw);
  next(objw);
}

void HomingReturn03(OBJWORK* objw) {
  if (!body_motion_end(objw)) return;
  body_motion_next(objw);
  set_main(objw, dv6HOMING_DASH_INIT);
}

// Used twice in the table. The shared handlers step bun1 by amounts, never to fixed rows, which is
// what lets them run at both places.
#define DV6_JUMP_ROWS Jump00, Jump01, Jump01, Jump03, Jump04, Jump05, Jump06, Jump07, Jump08, Jump01, Jump10, Jump11

}  // namespace

// Indexed by bun1, so the order must match the dv6SUB_ values. Neighbours matter too, because
// next() simply moves one row down. A Null row idles until other code changes bun1.
void (*const dvboss06::ObjBoss06SubTbl[DV_B6_SUB_ROWS])(OBJWORK*) = {
    Null,  // dv6SUB_NULL
    DV6_JUMP_ROWS,
    Jump12,        // dv6SUB_JUMP12
    Jump13,        // dv6SUB_JUMP13
    Dash00,        // dv6SUB_DASH00
    Dash01,        // dv6SUB_DASH01
    Jump01,        // dv6SUB_DASH02
    Dash03,        // dv6SUB_DASH03
    Jump01,        // dv6SUB_DASH04
    Dash05,        // dv6SUB_DASH05
    Dash06,        // dv6SUB_DASH06
    Dash07,        // dv6SUB_DASH07
    Dash08,        // dv6SUB_DASH08
    Dash09,        // dv6SUB_DASH09
    Spirit00,      // dv6SUB_SPIRIT00
    Jump01,        // dv6SUB_SPIRIT01
    Spirit02,      // dv6SUB_SPIRIT02
    Spirit03,      // dv6SUB_SPIRIT03
    Spirit04,      // dv6SUB_SPIRIT04
    Spirit05,      // dv6SUB_SPIRIT05
    Spirit06,      // dv6SUB_SPIRIT06
    Spirit07,      // dv6SUB_SPIRIT07
    Spirit08,      // dv6SUB_SPIRIT08
    Spirit09,      // dv6SUB_SPIRIT09
    HomingDash00,  // dv6SUB_HOMING_DASH00
    HomingDash01,  // dv6SUB_HOMING_DASH01
    HomingDash02,  // dv6SUB_HOMING_DASH02
    HomingDash03,  // dv6SUB_HOMING_DASH03
    HomingDash04,  // dv6SUB_HOMING_DASH04
    HomingEscape00, HomingEscape01, HomingEscape02,
    Null,  // dv6SUB_HOMING_ESCAPE03
    Null,  // dv6SUB_HOMING_ESCAPE04
    DV6_JUMP_ROWS,
    SuperJump12,   // dv6SUB_SUPER_JUMP12
    Jump01,        // dv6SUB_RETURN_JUMP00
    ReturnJump01,  // dv6SUB_RETURN_JUMP01
    ReturnJump02,  // dv6SUB_RETURN_JUMP02
    Jump12,        // dv6SUB_RETURN_JUMP03
    Jump01,        // dv6SUB_HOMING_RETURN00
    HomingReturn01,
    Jump01,  // dv6SUB_HOMING_RETURN02
    HomingReturn03,
    Null,  // dv6SUB_HOMING_RETURN04
};

#undef DV6_JUMP_ROWS

void dvBoss06Sub(OBJWORK* objw) {
  // next() has no upper limit, so a bun1 outside the table is ignored here.
  if (objw->bun1 < 0 || objw->bun1 >= DV_B6_SUB_ROWS) return;
  ObjBoss06SubTbl[objw->bun1](objw);
}
