// The second boss's sub-states (hops, the clown routine, the shuffle, the
// return into the armour and the armour's big jump) and its clones.
#include <cmath>

#include "bosses/dvb2eff.h"
#include "bosses/dvboss02.h"
#include "bosses/dvgbl.h"
#include "bosses/dvgeom.h"
#include "render/sfxmot.h"
#include "system/gamework.h"
#include "world/route.h"

using namespace dvboss02;

namespace {

// Angles in this file are radians, and the spin constants are turns per frame: kBossSpin takes 40
// frames for a full turn, kCloneSpin 200 in the opposite direction, kRunSpin 80.
constexpr float kPi = 3.141592f;
constexpr float kPi2 = 6.283184f;
constexpr float kBossSpin = -kPi / 20.0f;
constexpr float kCloneSpin = kPi / 100.0f;
constexpr float kTurn30 = kPi / 30.0f;
constexpr float kTurn60 = kPi / 60.0f;
constexpr float kTurn150 = kPi / 150.0f;
constexpr float kRunSpin = kPi / 40.0f;

// Brings an angle back into -kPi to kPi by whole turns, so headings that grow every frame stay
// small enough to compare; 3.2 becomes about -3.083.
float wrap(float a) {
  while (a > kPi) a -= kPi2;
  while (a < -kPi) a += kPi2;
  return a;
}

dvBoss02Data* work(OBJWORK* objw) { return dvBoss02Work(objw); }
void next_sub(OBJWORK* objw) { objw->bun1 += 1; }
void set_row(OBJWORK* objw, int row) { objw->bun0 = static_cast<s16>(row); }
void set_sub(OBJWORK* objw, int row) { objw->bun1 = static_cast<s16>(row); }

float route_y(OBJWORK* objw) {
  FVECTOR p;
  route_point(objw, p);
  return p[1];
}

// Landed for the clown sub-steps: below the route point.
bool below_route(OBJWORK* objw) { return objw->posi[1] > route_y(objw); }

// Here freg7 is the target heading, as dvBoss02BunsinClownInit sets it. The big-jump steps use the
// same register as a turn per frame, so it must be set anew between the two uses.
void turn_to(OBJWORK* objw, float step) { objw->rot[1] = dvReviseRot(objw->rot[1], objw->freg7, step); }

// The route's direction at the object, reversed when it walks backward.
void walk_muki(OBJWORK* objw) {
  FVECTOR v = {0.0f, 0.0f, 0.0f, 0.0f};
  GetMichiVec(&objw->rtw, v);
  const float k = work(objw)->walk_spd < 0 ? -1.0f : 1.0f;
  const float l = std::sqrt(v[0] * v[0] + v[2] * v[2]);
  // Only x and z are kept and scaled to length 1, so slopes do not affect the heading. A zero
  // vector stays zero instead of dividing by 0.
  for (int i = 0; i < 3; ++i) objw->muki[i] = l > 0.0f && i != 1 ? v[i] * k / l : 0.0f;
}

// The hop and the drop back to the route of the shuffle's end.
void shuffle_drop(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  objw->posi[0] += w->tar_pos[0];
  objw->posi[2] += w->tar_pos[2];
  w->now_height -= objw->spd[1];
  objw->spd[1] -= w->fall_g;
  // No step here moves rtw, so the height is measured from the one route point the drop aims at,
  // while x and z close in on it by tar_pos.
  objw->posi[1] = route_y(objw) + w->now_height;
}

// Back to the hops: main step 10 for the boss, clone step 5.
void back_to_hops(OBJWORK* objw) { set_row(objw, is_boss(objw) ? int{dv2MAIN_INIT} : int{dv2B_MAIN_INIT}); }

// ---- Hops.

void dvBoss02SubNull(OBJWORK*) {}

// Waits for the crouching motion to end before the speed is set, so the hop leaves the ground with
// the next motion. A clone also passes through dvBoss02ControlSpd, which returns at once for it.
void dvBoss02SubJumpSet(OBJWORK* objw) {
  if (!body_motion_end(objw)) return;
  objw->spd[1] = work(objw)->jump_v0;
  next_sub(objw);
  body_motion_next(objw);
  dvBoss02ControlSpd(objw);
  sound(objw, DV_B2_SE_HOP);
}

// The part common to the airborne hop steps. The hit flag is looked at before the object moves.
void hop(OBJWORK* objw) {
  dvCheckHitFlag(objw);
  dvBoss02SubJumpSub(objw);
  dvBoss02SubRotSub(objw);
}

void dvBoss02SubJumpSet2(OBJWORK* objw) {
  hop(objw);
  if (!body_motion_end(objw)) return;
  next_sub(objw);
  body_motion_next(objw);
}

void dvBoss02SubJumpNow(OBJWORK* objw) {
  hop(objw);
  // A negative speed means falling, and -260 means less than 260 above the route point, so the
  // landing motion starts ahead of touchdown. A hop that peaks lower than that changes motion as
  // soon as it starts to fall.
  if (objw->spd[1] < 0.0f && work(objw)->now_height > -260.0f) {
    next_sub(objw);
    body_motion_next(objw);
  }
}

void dvBoss02SubJumpEnd(OBJWORK* objw) {
  hop(objw);
  // Heights are negative above the route, so a positive one means the step has overshot the
  // ground; on_route then puts the object back on it and clears height and speed.
  if (!(work(objw)->now_height > 0.0f)) return;
  sound(objw, DV_B2_SE_HOP_LAND);
  on_route(objw, true);
  next_sub(objw);
  body_motion_next(objw);
  if (is_boss(objw)) smoke_puffs(objw, 5);
}

void dvBoss02SubJumpEnd2(OBJWORK* objw) {
  dvCheckHitFlag(objw);
  // While hit_flg is 2 the next hop is held back even if the motion is over, so the row is not
  // overwritten here.
  if (body_motion_end(objw) && work(objw)->hit_flg != 2) back_to_hops(objw);
}

// ---- The clown routine.

void dvBoss02SubClown2BossSet(OBJWORK* objw) {
  dvBoss02SubJumpSub(objw);
  if (below_route(objw)) {
    next_sub(objw);
    objw->reg0 = 5;
    on_route(objw, true);
    // Stops the route movement, because the following bounces still go through dvBoss02SubJumpSub,
    // which moves by walk_spd.
    work(objw)->walk_spd = 0;
  }
  turn_to(objw, kTurn30);
}

// Bounces in place. Each frame that finds posi.y beyond -65, a world height and not one relative
// to the route, uses up one count of reg0. From 5 the counts 5 to 1 relaunch at 2.5; count 1 also
// sends the clones on, one bounce before the boss; count 0 ends the step.
void dvBoss02SubClown2Boss(OBJWORK* objw) {
  dvBoss02SubJumpSub(objw);
  if (objw->posi[1] > -65.0f) {
    if (objw->reg0 == 1) dvBoss02SubClownBunsinNext(objw);
    if (objw->reg0-- == 0) {
      next_sub(objw);
      body_motion_next(objw, 1, true);
    } else {
      on_route(objw, true);
      objw->spd[1] = 2.5f;
    }
  }
  turn_to(objw, kTurn30);
}

void dvBoss02SubClown2BossEnd(OBJWORK* objw) {
  if (!body_motion_end(objw)) return;
  work(objw)->fall_g = 0.07f;
  // This row number belongs to the boss's table. It is 23, beyond the clone table's 16 rows, so a
  // clone must leave through dvBoss02SubClown2End2 instead.
  set_row(objw, dv2SHUFFLE_INIT);
}

void dvBoss02SubClown2Set(OBJWORK* objw) {
  dvBoss02SubJumpSub(objw);
  if (below_route(objw)) {
    on_route(objw, true);
    next_sub(objw);
    objw->reg0 = 120;
  }
  turn_to(objw, kTurn150);
}

// Has no exit of its own: the clone keeps turning until the boss's dvBoss02SubClownBunsinNext
// raises its bun1.
void dvBoss02SubClown2(OBJWORK* objw) { turn_to(objw, kTurn60); }

void dvBoss02SubClown2End(OBJWORK* objw) {
  next_sub(objw);
  body_motion_next(objw, 1, true);
}

void dvBoss02SubClown2End2(OBJWORK* objw) {
  if (!body_motion_end(objw)) return;
  work(objw)->fall_g = 0.07f;
  set_row(objw, dv2B_SHUFFLE_INIT);
}

void dvBoss02SubClownWait(OBJWORK*) {}

// ---- The shuffle.

void dvBoss02SubShuffleSet(OBJWORK* objw) {
  next_sub(objw);
  objw->spd[1] = 4.5f;
  // freg0 scales the route point's x and z: 1 is on the route, 0 the arena's vertical axis.
  objw->freg0 = 1.0f;
  work(objw)->now_height = 0.0f;
}

// Rises while drawing in towards the axis. freg0 falls from 1.0 to 0.3 in about 70 frames; with
// fall_g at 0.07 and a start speed of 4.5 the object is then about 146 above the route, just past
// its peak.
void dvBoss02SubShuffleSet2(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  w->now_height -= objw->spd[1];
  objw->spd[1] -= w->fall_g;
  FVECTOR p;
  route_point(objw, p);
  objw->posi[0] = objw->freg0 * p[0];
  objw->posi[2] = objw->freg0 * p[2];
  objw->posi[1] = p[1] + w->now_height;
  objw->freg0 -= 0.01f;
  if (objw->freg0 < 0.3f) {
    objw->freg0 = 0.3f;
    next_sub(objw);
  }
}

void dvBoss02SubShuffle(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  MichiMove(&objw->rtw, w->walk_spd);
  FVECTOR p;
  route_point(objw, p);
  objw->posi[0] = objw->freg0 * p[0];
  objw->posi[2] = objw->freg0 * p[2];
  // now_height is left as the climb ended, so the object circles at a constant height above the
  // route.
  objw->posi[1] = p[1] + w->now_height;
  // Over the last 40 frames the speed loses a quarter each frame: 4096, 3072, 2304 and so on. The
  // integer division stops cutting at 3.
  if (objw->reg0 < 40) w->walk_spd -= w->walk_spd / 4;
  if (objw->reg0-- != 0) return;
  next_sub(objw);
  objw->spd[1] = 3.0f;
  // From here reg0 holds the frames of the drop. fall_frames reads posi, so this has to follow the
  // placement above.
  objw->reg0 = fall_frames(objw, 3.0f);
  const float n = objw->reg0 > 0 ? static_cast<float>(objw->reg0) : 1.0f;
  // p is the full route point and posi the one drawn in, so the gap is spread evenly over the
  // fall. The fallback of 1 above keeps a fall of no frames from dividing by 0.
  w->tar_pos[0] = (p[0] - objw->posi[0]) / n;
  w->tar_pos[2] = (p[2] - objw->posi[2]) / n;
  walk_muki(objw);
  objw->rot[1] = dvVec2RotY(objw->muki);
}

void dvBoss02SubShuffleEnd(OBJWORK* objw) {
  next_sub(objw);
  body_motion(objw, 11, true);
}

void dvBoss02SubShuffleEnd2(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  shuffle_drop(objw);
  // Starts the landing motion when fewer than 54 frames of fall remain, counted from the present
  // height and speed.
  if (dvCalcInterPoint2RouteByY(objw->spd[1], w->fall_g, objw->posi[1], route_y(objw)) < 54) {
    next_sub(objw);
    body_motion_next(objw, 2, true);
  }
  if (is_boss(objw)) w->cam_set = 0;
  clone_or_boss_checks(objw);
}

void dvBoss02SubShuffleEnd3(OBJWORK* objw) {
  shuffle_drop(objw);
  if (work(objw)->now_height > 0.0f) {
    next_sub(objw);
    on_route(objw, true);
    body_motion_next(objw);
  }
  clone_or_boss_checks(objw);
}

void dvBoss02SubShuffleEnd4(OBJWORK* objw) {
  if (body_motion_end(objw)) back_to_hops(objw);
  clone_or_boss_checks(objw);
}

// ---- The return into the armour.

void return_fall(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  w->now_height -= objw->spd[1];
  objw->spd[1] -= w->fall_g;
  objw->posi[1] = route_y(objw) + w->now_height;
}

// Carries on the rise until the speed turns negative, which is the top of the jump.
void dvBoss02SubReturnJump(OBJWORK* objw) {
  return_fall(objw);
  if (objw->spd[1] < 0.0f) next_sub(objw);
}

void dvBoss02SubReturnFall(OBJWORK* objw) {
  return_fall(objw);
  // Tests world y, not the height above the route. Once the body has dropped past -200 it is moved
  // to the arena's axis, where the armour's motion 24 takes over.
  if (!(objw->posi[1] > -200.0f)) return;
  next_sub(objw);
  objw->posi[0] = objw->posi[2] = 0.0f;
  work(objw)->b2_bunri = 2;
  armor_motion(objw, 24);
}

// Waits for the armour's motion to end, then starts the next motion and sub-step together. It also
// serves directly as rows 38, 39 and 42 of the sub-state table.
void armor_step(OBJWORK* objw) {
  if (!armor_motion_end(objw)) return;
  next_sub(objw);
  armor_motion_next(objw);
}

void dvBoss02SubReturnEnd2(OBJWORK* objw) {
  if (!armor_motion_end(objw)) return;
  set_row(objw, dv2STANDUP_INIT);
  work(objw)->cam_set = 13;
}

// ---- The armour's big jump.

void dvBoss02SubJump2Set0(OBJWORK* objw) {
  // The speed is only stored here. Rows 42 to 45 stay on the ground, and it first acts when row 46
  // calls jump2_air.
  objw->spd[1] = work(objw)->jump_v0;
  next_sub(objw);
}

void dvBoss02SubJump2Set2(OBJWORK* objw) {
  // freg7 is the turn per frame here, which spreads the armour's turn over the whole jump.
  dvBoss02SubRot2Sub(objw, objw->freg7);
  armor_step(objw);
}

void dvBoss02SubJump2Set3(OBJWORK* objw) {
  dvBoss02SubRot2Sub(objw, objw->freg7);
  work(objw)->cam_set = 8;
  armor_step(objw);
}

void jump2_air(OBJWORK* objw) {
  dvBoss02SubJumpSub(objw);
  dvBoss02SubRot2Sub(objw, objw->freg7);
}

void dvBoss02SubJump2Set5(OBJWORK* objw) {
  jump2_air(objw);
  if (!armor_motion_end(objw)) return;
  next_sub(objw);
  armor_motion_next(objw);
  work(objw)->cam_set = 15;
}

void dvBoss02SubJump2Set6(OBJWORK* objw) {
  jump2_air(objw);
  armor_step(objw);
}

void dvBoss02SubJump2Set7(OBJWORK* objw) {
  jump2_air(objw);
  // Holds the rising motion until the top of the jump, however long jump_v0 makes the climb.
  if (!(objw->spd[1] < 0.0f)) return;
  next_sub(objw);
  armor_motion_next(objw);
  work(objw)->cam_set = 0;
}

void dvBoss02SubJump2Set9(OBJWORK* objw) {
  jump2_air(objw);
  if (!(work(objw)->now_height > 0.0f)) return;
  next_sub(objw);
  armor_motion_next(objw);
}

void dvBoss02SubJump2Set10(OBJWORK* objw) {
  if (armor_motion_end(objw)) set_row(objw, dv2MAIN2_SELECT);
}

// ---- The clone's own states.

void dvBoss02BunsinInit(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  set_row(objw, dv2B_SET_DUMMY);
  set_sub(objw, dv2SUB_NULL);
  objw->Draw = dvDrawBoss02;
  w->hit_damage = w->n_rolling = w->flg_bunsin = 0;
  w->fall_g = 0.07f;
  body_motion(objw, 11);
  // dvBoss02BunsinSet left the boss's height in freg0; it is taken over before drop_to_route works
  // out the clone's own fall.
  w->now_height = objw->freg0;
  drop_to_route(objw, 3.0f);
}

void dvBoss02BunsinMain(OBJWORK* objw) {
  dvBoss02Sub(objw);
  dvBoss02BunsinHitCheck(objw);
  hero_test(objw);
}

void dvBoss02BunsinHit(OBJWORK*) {}

// Throws the clone outward at 6 per frame from the arena's axis, or straight up if it stands on
// the axis. Unlike the hops, the burst adds its speed to posi, so a negative speed rises.
void dvBoss02BunsinBurstInit(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  w->fall_g = 0.28f;
  const float l = std::sqrt(objw->posi[0] * objw->posi[0] + objw->posi[2] * objw->posi[2]);
  const float rx = l > 0.0f ? objw->posi[0] / l : 0.0f, rz = l > 0.0f ? objw->posi[2] / l : 0.0f;
  objw->spd[0] = 6.0f * rx;
  // Chosen so the clone comes down near y 200 in 84 frames. From y 0 it is 2.38 - 11.76 = -9.38;
  // since the burst moves before it adds gravity, the frame sums end at about 188.
  objw->spd[1] = (200.0f - objw->posi[1]) / 84.0f - 0.28f * 0.5f * 84.0f;
  objw->spd[2] = 6.0f * rz;
  objw->reg0 = 84;
  body_motion(objw, 17);
  set_row(objw, dv2B_BURST);
}

void dvBoss02BunsinBurst(OBJWORK* objw) {
  for (int i = 0; i < 3; ++i) objw->posi[i] += objw->spd[i];
  objw->spd[1] += work(objw)->fall_g;
  // The end of motion 17 decides when the clone goes, not its height. This stays the last
  // statement, since objw is given up here.
  if (body_motion_end(objw)) dvDelBunsinSub(objw);
}

void dvBoss02BunsinClownInit(OBJWORK* objw) {
  body_motion(objw, 20, true);
  set_row(objw, dv2B_CLOWN);
  set_sub(objw, dv2SUB_CLOWN2_SET);
  // Sets the heading that turn_to works towards, so the clone looks at the boss during the
  // routine.
  if (OBJWORK* boss = work(objw)->bunsin[0].get()) objw->freg7 = dvRotY2TargetSetMuki(objw, boss->posi);
}

void dvBoss02BunsinClown(OBJWORK* objw) {
  dvBoss02Sub(objw);
  // The result is dropped, so a hit during the routine selects no new state here.
  dvHitCheckReflect(objw, 50.0f, 30.0f, 0.0f);
  hero_test(objw);
}

void dvBoss02ClownWaitB(OBJWORK*) {}

void dvBoss02BunsinShuffleInit(OBJWORK* objw) {
  set_row(objw, dv2B_SHUFFLE_WAIT);
  set_sub(objw, dv2SUB_SHUFFLE_SET);
  objw->reg0 = 0;
  body_motion(objw, 31, true);
}

void dvBoss02BunsinShuffleWait(OBJWORK* objw) {
  // The clone cannot release itself: it was parked with reg0 at 0 and waits for a non-zero value
  // from elsewhere. The sub-steps before dvBoss02SubShuffle leave reg0 alone, so that value is
  // also its frame count.
  if (objw->reg0 != 0) set_row(objw, dv2B_SHUFFLE);
}

// The wrappers read shared_rows when called. Copying its entries into the clone table would make
// that table depend on the order in which the two source files are initialised.
void shared_row(OBJWORK* objw, int i) { shared_rows[i](objw); }
void clone_set_dummy(OBJWORK* objw) { shared_row(objw, 0); }
void clone_set_dummy2(OBJWORK* objw) { shared_row(objw, 1); }
void clone_set_dummy_end(OBJWORK* objw) { shared_row(objw, 2); }
void clone_set_dummy_end2(OBJWORK* objw) { shared_row(objw, 3); }
void clone_main_init(OBJWORK* objw) { shared_row(objw, 4); }
void clone_shuffle(OBJWORK* objw) { shared_row(objw, 5); }

}  // namespace

// Indexed by bun1, so the order must follow the enum, and next_sub relies on successive steps
// being neighbours. A row left out at the end would be null, which the range check in dvBoss02Sub
// does not catch.
void (*const dvboss02::ObjBoss02SubTbl[DV_B2_SUB_ROWS])(OBJWORK*) = {
    dvBoss02SubNull,  // 0
    dvBoss02SubJumpSet,
    dvBoss02SubJumpSet2,
    dvBoss02SubJumpNow,
    dvBoss02SubJumpEnd,
    dvBoss02SubJumpEnd2,  // 5
    dvBoss02SubClown2BossSet,
    dvBoss02SubClown2Boss,
    dvBoss02SubClown2BossEnd,
    // 9 to 14: the boss's longer clown routine, which no state selects.
    dvBoss02SubNull,
    dvBoss02SubNull,
    dvBoss02SubNull,
    dvBoss02SubNull,
    dvBoss02SubNull,
    dvBoss02SubNull,
    dvBoss02SubClown2Set,  // 15
    dvBoss02SubClown2,
    dvBoss02SubClown2End,
    dvBoss02SubClown2End2,
    // 19 to 22: the clones' longer routine, which no state selects.
    dvBoss02SubNull,
    dvBoss02SubNull,
    dvBoss02SubNull,
    dvBoss02SubNull,
    dvBoss02SubClownWait,  // 23
    // 24 to 28: likewise.
    dvBoss02SubNull,
    dvBoss02SubNull,
    dvBoss02SubNull,
    dvBoss02SubNull,
    dvBoss02SubNull,
    dvBoss02SubShuffleSet,  // 29
    dvBoss02SubShuffleSet2,
    dvBoss02SubShuffle,
    dvBoss02SubShuffleEnd,
    dvBoss02SubShuffleEnd2,
    dvBoss02SubShuffleEnd3,
    dvBoss02SubShuffleEnd4,
    dvBoss02SubReturnJump,  // 36
    dvBoss02SubReturnFall,
    armor_step,
    armor_step,
    dvBoss02SubReturnEnd2,
    dvBoss02SubJump2Set0,  // 41
    armor_step,
    dvBoss02SubJump2Set2,
    dvBoss02SubJump2Set3,
    dvBoss02SubJump2Set2,
    dvBoss02SubJump2Set5,
    dvBoss02SubJump2Set6,
    dvBoss02SubJump2Set7,
    dvBoss02SubJump2Set6,
    dvBoss02SubJump2Set9,
    dvBoss02SubJump2Set10,
    // 52 to 56: the rolling armour's, which the rolling steps never run.
    dvBoss02SubNull,
    dvBoss02SubNull,
    dvBoss02SubNull,
    dvBoss02SubNull,
    dvBoss02SubNull,
};

// Indexed by bun0 with the clone's own enum; the same number means another state in the boss's
// table, such as 10, a clone's clown start but the boss's hop start.
void (*const dvboss02::ObjBoss02BunsinTbl[DV_B2_CLONE_ROWS])(OBJWORK*) = {
    dvBoss02BunsinInit,      clone_set_dummy,           clone_set_dummy2,          clone_set_dummy_end,
    clone_set_dummy_end2,    clone_main_init,           dvBoss02BunsinMain,        dvBoss02BunsinHit,
    dvBoss02BunsinBurstInit, dvBoss02BunsinBurst,       dvBoss02BunsinClownInit,   dvBoss02BunsinClown,
    dvBoss02ClownWaitB,      dvBoss02BunsinShuffleInit, dvBoss02BunsinShuffleWait, clone_shuffle,
};

void dvBoss02Sub(OBJWORK* objw) {
  // A number outside the table is ignored, so the object simply holds its state.
  if (objw->bun1 < 0 || objw->bun1 >= DV_B2_SUB_ROWS) return;
  ObjBoss02SubTbl[objw->bun1](objw);
}

void dvBoss02Bunsin(OBJWORK* objw) {
  if (objw->bun0 < 0 || objw->bun0 >= DV_B2_CLONE_ROWS) return;
  ObjBoss02BunsinTbl[objw->bun0](objw);
}

// Builds a clone at the boss's position but with its own place on the route. The caller has to
// enter it in the boss's bunsin and count it in flg_bunsin; neither is done here.
OBJWORK* dvBoss02BunsinSet(OBJWORK* boss, int michinori) {
  OBJWORK* objw = dvGetObjworkMem(DV_B2_BLOCK);
  if (objw == nullptr) return nullptr;
  dvBoss02Data* w = work(objw);
  dvBoss02Data* bw = work(boss);
  w->sfx_boss = dvGetSfxModel(DV_B2_MODEL_BODY);
  body_motion(objw, 1);
  objw->stat0 = DV_FAMILY;
  objw->stat1 = dvBOSS_02_BUNSIN;
  objw->bun0 = dv2B_INIT;
  w->bunsin[0] = boss;
  w->rt_leng = bw->rt_leng;
  SetRouteNo(&objw->rtw, 0);
  SetMichinori(&objw->rtw, michinori);
  for (int i = 0; i < 4; ++i) objw->posi[i] = boss->posi[i];
  w->fall_g = 0.07f;
  // Carries the boss's height to dvBoss02BunsinInit, which runs on the clone's first update.
  objw->freg0 = bw->now_height;
  route_point(objw, w->tar_pos);
  return objw;
}

// ---- Shared movement.

float dvBoss02SubJumpSub(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  MichiMove(&objw->rtw, w->walk_spd);
  w->now_height -= objw->spd[1];
  objw->spd[1] -= w->fall_g;
  route_point(objw, objw->posi);
  objw->posi[1] += w->now_height;
  return w->now_height;
}

void dvBoss02SubRotSub(OBJWORK* objw) { objw->rot[1] = wrap(objw->rot[1] + (is_boss(objw) ? kBossSpin : kCloneSpin)); }

void dvBoss02SubRot2Sub(OBJWORK* objw, float step) { objw->rot[1] = wrap(objw->rot[1] + step); }

void dvBoss02ControlSpd(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  // flg_bunsin is 0 in a clone, so only the boss chooses. That matters because a clone's bunsin[0]
  // is the boss, and each_clone would write to it.
  if (w->flg_bunsin == 0) return;
  // Remainders 0 to 25 of 100 go backward, the rest forward, at one route unit per frame (4096 in
  // 20.12). The clones get the same speed so that the group moves together.
  w->walk_spd = dvGetRand() % 100 < 26 ? -4096 : 4096;
  const int spd = w->walk_spd;
  each_clone(objw, [spd](OBJWORK* c) { work(c)->walk_spd = spd; });
}

// To be called on the boss only: in a clone, each_clone would advance the boss.
void dvBoss02SubClownBunsinNext(OBJWORK* objw) {
  each_clone(objw, [](OBJWORK* c) { c->bun1 += 1; });
}

// Places the separately drawn body on the rolling armour. In motion 8 it runs round a circle, then
// motion 28 brings it to rest and 29 keeps it seated 40 above the route point.
void dvBoss02Rolling2Leptio(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  FVECTOR p;
  route_point(objw, p);
  const auto sit = [&] {
    w->b2_pos[0] = p[0];
    w->b2_pos[1] = p[1] + w->now_height - 40.0f;
    w->b2_pos[2] = p[2];
    w->b2_pos[3] = 1.0f;
  };
  walk_muki(objw);
  const float heading = dvVec2RotY(objw->muki);
  if (w->mot_num == 8) {
    w->b2_rot[1] = heading;
    w->b2_rot[2] = 0.0f;
    w->b2_rot[0] = wrap(w->b2_rot[0] + kRunSpin);
    // Going backward reverses muki as well as this sign, so the body's offset along the route
    // stays the same in the world.
    const float k = std::sin(w->b2_rot[0]) * (w->walk_spd < 0 ? 40.0f : -40.0f);
    w->b2_pos[0] = p[0] + objw->muki[0] * k;
    w->b2_pos[2] = p[2] + objw->muki[2] * k;
    // The circle has radius 40 and its centre 90 above the route point: angle 0 puts the body 50
    // above it, half a turn 130.
    w->b2_pos[1] = p[1] + w->now_height - 90.0f + std::cos(w->b2_rot[0]) * 40.0f;
    w->b2_pos[3] = 1.0f;
    // Leaves the run only after more than a full lap and near the bottom of the circle. The window
    // is kPi / 15 wide and a step kPi / 40, so no turn can skip it.
    if (w->walk_total > w->rt_leng && std::fabs(w->b2_rot[0]) < kTurn30) body_motion(objw, 28, true);
  } else if (w->mot_num == 28) {
    if (body_motion_end(objw)) body_motion(objw, 29, true);
    sit();
  } else {
    sit();
    w->b2_rot[0] = 0.0f;
    w->b2_rot[1] = heading;
    w->b2_rot[2] = 0.0f;
  }
}

// Swings the body round the pivot tpos at radius 70, tumbling by kTurn60 a call, or 120 calls a
// turn. With all angles 0 the body is 70 below the pivot, as y grows downward.
void dvRotSetLeptio(OBJWORK* objw) {
  dvBoss02Data* w = work(objw);
  objw->rot[0] = wrap(objw->rot[0] - kTurn60);
  FMATRIX m;
  sceVu0UnitMatrix(m);
  sceVu0RotMatrixZ(m, m, objw->rot[2]);
  sceVu0RotMatrixX(m, m, objw->rot[0]);
  sceVu0RotMatrixY(m, m, objw->rot[1]);
  FVECTOR off = {0.0f, 70.0f, 0.0f, 1.0f};
  sceVu0ApplyMatrix(off, m, off);
  for (int i = 0; i < 3; ++i) objw->posi[i] = w->tpos[i] + off[i];
}
