/*
 * Steps the first boss's balls through their modes and compares positions, speeds, radii and
 * colours with worked-out values. A mode starts at sub 0 and takes its numbers from fields shared
 * in the boss's work area; some modes report their end through fl_act_end. The Boss1Ball tests
 * call dvMeta directly for one ball, so no script row advances, while the Boss1Stage tests at the
 * end set a row and step the whole boss. Y grows downward, so a rising ball has a falling y.
 */
#include "bosses/dvmeta.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "bosses/dvgbl.h"
#include "system/gamework.h"
#include "tests/bosses/boss1_fixture.h"

namespace {

using boss1test::Boss1Stage;

// One ball stepped on its own, with the script parameters its start step
// reads set as a row would set them.
class Boss1Ball : public Boss1Stage {
 protected:
  void SetUp() override {
    Boss1Stage::SetUp();
    ASSERT_NE(spawn(), nullptr);
    // Stopped, so a ball takes part only once a test starts it.
    for (dvMetaData& b : w->meta) b.mode = dvM_STOP;
  }
  // Sets the shared parameters, clears the end report and puts the ball at the first step of the
  // mode. Position, speed and radius stay as they are, so a test may set them after this call, but
  // before the first run.
  dvMetaData& start(int ball, int mode, int o0 = 0, int o1 = 0, int o2 = 0, float f0 = 0, float f1 = 0) {
    w->meta_action_p_opt0 = o0;
    w->meta_action_p_opt1 = o1;
    w->meta_action_p_opt2 = o2;
    w->meta_action_p_fopt0 = f0;
    w->meta_action_p_fopt1 = f1;
    w->fl_act_end = 0;
    dvMetaData& m = w->meta[ball];
    m.mode = mode;
    m.sub = 0;
    return m;
  }
  void run(dvMetaData& m, int n) {
    for (int i = 0; i < n; ++i) dvMeta(boss, &m);
  }
};

TEST_F(Boss1Ball, AStraightMoveArrivesAfterItsStepsAndOne) {
  dvMetaData& m = start(2, dvM_SETY, 7, 0, 0, -130.0f);
  run(m, 7);
  EXPECT_NEAR(m.pos[1], -130.0f * 6 / 7, 1e-3f) << "the start step and six moves";
  run(m, 1);
  EXPECT_NEAR(m.pos[1], -130.0f, 1e-3f);
  run(m, 5);
  EXPECT_FLOAT_EQ(m.pos[1], -130.0f) << "and stays";
  EXPECT_EQ(w->fl_act_end, 0);
}

TEST_F(Boss1Ball, ARestartedModeBeginsAtItsFirstStepFromWhereTheBallIs) {
  dvMetaData& m = start(3, dvM_SETY, 4, 0, 0, -100.0f);
  run(m, 3);
  const float mid = m.pos[1];
  ASSERT_NEAR(mid, -50.0f, 1e-3f);
  // The same mode named again by a row.
  start(3, dvM_SETY, 4, 0, 0, -100.0f);
  run(m, 1);
  EXPECT_EQ(m.sub, 1);
  EXPECT_FLOAT_EQ(m.pos[1], mid);
  // The speed is worked out anew from the middle: -50 left over 4 steps is -12.5, not the earlier
  // -25.
  EXPECT_FLOAT_EQ(m.spd[1], (-100.0f - mid) / 4);
}

TEST_F(Boss1Ball, APoseArrivesAcrossInNStepsAndOvershootsHeightsByOneNth) {
  for (const int n : {10, 15}) {
    SCOPED_TRACE(n);
    for (dvMetaData& b : w->meta) b.pos[0] = b.pos[1] = b.pos[2] = 0.0f;
    w->meta[4].p_off = 0.0f;
    w->pose_tbl = dv_g_bat_pose;
    // Only ball 0 is stepped, yet all the balls are checked below: in this mode it moves the whole
    // pose. The last argument raises the heights by 20.
    dvMetaData& m = start(0, dvM_DEF_POSE, n, 0, 0, 0.0f, -20.0f);
    run(m, n + 1);
    for (int i = 0; i < DV_META_BALLS; ++i) {
      const float* t = dv_g_bat_pose[i];
      EXPECT_NEAR(w->meta[i].pos[0], t[0], 1e-2f) << i;
      EXPECT_NEAR(w->meta[i].pos[2], t[2], 1e-2f) << i;
      // Across, the n + 1 steps hold n moves, but the height moves in every one of them. With n
      // 10, a target height of -100 would end at -110.
      EXPECT_NEAR(w->meta[i].pos[1], (t[1] - 20.0f) * (n + 1) / n, 1e-2f) << i;
    }
    EXPECT_FLOAT_EQ(w->meta[4].p_off, 60.0f) << "the nails grew back, no further";
    run(m, 3);
    EXPECT_NEAR(w->meta[9].pos[1], (dv_g_bat_pose[9][1] - 20.0f) * (n + 1) / n, 1e-2f) << "then nothing";
  }
}

TEST_F(Boss1Ball, APoseIsTurnedByItsHeading) {
  w->pose_tbl = dv_g_def_pose;
  dvMetaData& m = start(0, dvM_DEF_POSE, 10, 0, 0, 1.5707963f);
  run(m, 11);
  // A quarter turn about the vertical axis.
  FVECTOR t = {dv_g_def_pose[0][0], dv_g_def_pose[0][1], dv_g_def_pose[0][2], 1};
  dvMetaTurnY(t, 1.5707963f);
  EXPECT_NEAR(m.pos[0], t[0], 1e-2f);
  EXPECT_NEAR(m.pos[2], t[2], 1e-2f);
  // Makes sure the turned point lies far out along z, so a ball that was never turned could not
  // pass the check above.
  EXPECT_GT(std::fabs(t[2]), 80.0f);
}

// Both totals fit 2 * (opt0 + 1) + opt1 + 4: 22 + 2 + 4 = 28 and 32 + 5 + 4 = 41. The head rises
// opt0 + 1 times, 11 * 15 = 165 in the first case, and the radii of balls 5 to 9 grow by the same
// amount and shrink back.
TEST_F(Boss1Ball, TheFirstAngersHeadLasts28StepsTheLast41) {
  struct Case {
    int opt0, opt1;
    float rise, restore;
    int steps;
    bool blue_again;
  } cases[] = {{10, 2, 15, 1, 28, true}, {15, 5, 12, 0, 41, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    w->light_col[0] = 0.2f;
    w->light_col[1] = 0.2f;
    w->light_col[2] = 0.6f;
    for (int i = 5; i <= 9; ++i) w->meta[i].rr = 140.0f;
    dvMetaData& m = start(0, dvM_ANGER_H, c.opt0, c.opt1, 0, c.rise, c.restore);
    m.pos[1] = -150.0f;
    float highest = 0.0f, widest = 0.0f;
    int ended = 0;
    for (int s = 1; s <= 50 && ended == 0; ++s) {
      dvMeta(boss, &m);
      highest = std::fmin(highest, m.pos[1]);
      widest = std::fmax(widest, w->meta[7].rr);
      if (w->fl_act_end) ended = s;
    }
    EXPECT_EQ(ended, c.steps);
    EXPECT_NEAR(highest, -150.0f - c.rise * (c.opt0 + 1), 1e-3f);
    EXPECT_NEAR(widest, 140.0f + c.rise * (c.opt0 + 1), 1e-3f);
    EXPECT_NEAR(m.pos[1], -150.0f, 1e-3f) << "sunk back";
    for (int i = 5; i <= 9; ++i) EXPECT_FLOAT_EQ(w->meta[i].rr, 140.0f) << i;
    EXPECT_FLOAT_EQ(w->light_col[0], c.blue_again ? 0.3f : 1.0f);
    EXPECT_FLOAT_EQ(w->light_col[2], c.blue_again ? 0.6f : 0.0f);
  }
}

TEST_F(Boss1Ball, AFlungBallFallsToTheOuterFloorAwayFromTheHeroAndStops) {
  hero_at(0, 0);
  const float* h = GameGbl.pirwen->posi;
  dvMetaData& m = start(6, dvM_EXPL, 3);
  m.pos[0] = 60.0f;
  m.pos[1] = -40.0f;
  m.pos[2] = -30.0f;
  run(m, 4);
  EXPECT_NEAR(m.pos[0], 0.0f, 1e-3f) << "gathered at the centre in three steps";
  EXPECT_NEAR(m.pos[2], 0.0f, 1e-3f);
  EXPECT_EQ(m.sub, 2);
  run(m, 1);  // flung, and the first flight step
  // The ball leaves from the centre, so a negative dot product with the hero's position means it
  // heads into the half away from him.
  EXPECT_LT(m.spd[0] * h[0] + m.spd[2] * h[2], 0.0f) << "away from the hero";
  const float speed = std::hypot(m.spd[0], m.spd[2]);
  EXPECT_GE(speed, 30.0f);
  EXPECT_LE(speed, 34.0f);
  run(m, 200);
  // At or below the outer floor, since y grows downward; from here on the ball must rest.
  EXPECT_GE(m.pos[1], w->rt1_round);
  const float x = m.pos[0], y = m.pos[1];
  run(m, 5);
  EXPECT_EQ(m.pos[0], x);
  EXPECT_EQ(m.pos[1], y);
}

TEST_F(Boss1Ball, ABallAlreadyAtTheOuterFloorWhenFlungDoesNotMove) {
  dvMetaData& m = start(6, dvM_EXPL, 3);
  run(m, 4);
  // Set between the gathering and the fling, so the first flight step already finds the ball below
  // the floor.
  m.pos[1] = w->rt1_round + 5.0f;
  const float x = m.pos[0], z = m.pos[2];
  run(m, 10);
  EXPECT_EQ(m.sub, 3);
  EXPECT_EQ(m.pos[0], x);
  EXPECT_EQ(m.pos[2], z);
  EXPECT_EQ(m.pos[1], w->rt1_round + 5.0f);
}

// Each row has a 0 where the mode needs a divisor: the step count in the first three, the second
// number of the route share in the last two. The end is reported at once and the ball stays put.
TEST_F(Boss1Ball, ParametersThatWouldDivideByZeroAreRefused) {
  struct Case {
    int mode, o0, o1, o2;
  } cases[] = {{dvM_SETY, 0, 0, 0},
               {dvM_EXPL, 0, 0, 0},
               {dvM_EXPL2, 0, 0, 0},
               {dvM_EMERGE, 1, 0, 15},
               {dvM_ANGER_ARM, 1, 0, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    dvMetaData& m = start(4, c.mode, c.o0, c.o1, c.o2, -50.0f);
    m.pos[0] = 30.0f;
    m.pos[1] = -10.0f;
    run(m, 5);
    EXPECT_EQ(w->fl_act_end, 1);
    EXPECT_FLOAT_EQ(m.pos[0], 30.0f);
    EXPECT_FLOAT_EQ(m.pos[1], -10.0f);
    EXPECT_TRUE(std::isfinite(m.spd[0]) && std::isfinite(m.spd[1]));
  }
}

TEST_F(Boss1Ball, AnArmMovesOutByItsShareOfARoutePointWhileItsNailGrows) {
  // Row 52: a quarter of the route point a third of the way round, in 15.
  dvMetaData& m = start(3, dvM_ANGER_ARM, 1, 3, 15, 0.25f);
  m.p_off = 0.0f;
  // The target is worked out separately here: the route point at 1 / 3 of rt_max, scaled by 0.25.
  // The ball needs the start step and 15 moves, hence 16.
  RT_WRK rt{};
  SetRouteNo(&rt, 0);
  SetMichinori(&rt, w->rt_max / 3);
  FVECTOR p = {0, 0, 0, 1};
  MichiPosi(&rt, p);
  run(m, 16);
  EXPECT_NEAR(m.pos[0], 0.25f * p[0], 1e-2f);
  EXPECT_NEAR(m.pos[2], 0.25f * p[2], 1e-2f);
  EXPECT_EQ(m.rt_now, w->rt_max / 3);
  EXPECT_FLOAT_EQ(m.p_off, 60.0f);
  run(m, 3);
  EXPECT_NEAR(m.pos[0], 0.25f * p[0], 1e-2f) << "then stays";
}

TEST_F(Boss1Ball, TheSpreadingArmSpinsOutHoldsAndDrawsIn) {
  // Row 55 in short: 0.1 a step, 3 steps out by 0.5 each, 2 held.
  dvMetaData& m = start(2, dvM_ANGER_ARM2, 3, 2, 0, 0.1f, 0.5f);
  m.pos[0] = 100.0f;
  std::vector<float> radius;
  for (int s = 0; s < 14; ++s) {
    dvMeta(boss, &m);
    radius.push_back(std::round(std::hypot(m.pos[0], m.pos[2])));
  }
  // Each change is 50, the 0.5 taken of the starting radius of 100, so the arm goes out to 250 and
  // back to 100. The values are rounded because the spin leaves small errors.
  EXPECT_EQ(radius, (std::vector<float>{100, 100, 150, 200, 200, 250, 250, 250, 200, 150, 100, 100, 100, 100}));
  EXPECT_EQ(m.sub, 4);
}

TEST_F(Boss1Ball, TheBounceOutAndBackSlidesTenStepsEachWay) {
  dvMetaData& m = start(12, dvM_JUMP2);
  m.pos[1] = -1.0f;
  m.spd[1] = 2.0f;
  run(m, 2);  // lands, then the slide starts with its first step
  ASSERT_EQ(m.sub, 2);
  std::vector<float> r;
  for (int s = 0; s < 21; ++s) {
    // Recorded before the step, so r[0] already holds one slide step and r[9] ten.
    r.push_back(std::hypot(m.pos[0], m.pos[2]));
    dvMeta(boss, &m);
  }
  const float step = std::hypot(m.spd[0], m.spd[2]);
  EXPECT_GE(step, 15.0f);
  EXPECT_LE(step, 18.0f);
  EXPECT_NEAR(r[9], 10 * step, 1e-2f) << "ten steps out";
  EXPECT_NEAR(r[20], 0.0f, 1e-2f) << "and ten back";
  EXPECT_EQ(m.sub, 4);
}

TEST_F(Boss1Ball, TheFinalBurstQuiversFiveStepsOutAndFiveBack) {
  dvMetaData& m = start(3, dvM_EXPL2, 7);
  m.pos[0] = 140.0f;
  m.rr = 200.0f;
  run(m, 9);  // the start, seven moves and the last count
  EXPECT_NEAR(m.pos[0], 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(m.rr, 140.0f);
  const float y = m.pos[1];
  run(m, 1);
  // Measured in three dimensions, unlike the horizontal speed of the fling in dvM_EXPL.
  const float out = std::sqrt(m.spd[0] * m.spd[0] + m.spd[1] * m.spd[1] + m.spd[2] * m.spd[2]);
  EXPECT_GE(out, 15.0f);
  EXPECT_LE(out, 25.0f);
  run(m, 9);
  EXPECT_NEAR(m.pos[0], 0.0f, 1e-2f) << "back where it started";
  EXPECT_NEAR(m.pos[1], y, 1e-2f);
  EXPECT_EQ(m.sub, 2);
}

TEST_F(Boss1Ball, TheHeadsBouncesReportTheEndAndShowTheParts) {
  // Hidden at first, so the normal state expected below must come from the bounce.
  w->fl_parts = dvM_FL_PARTS_OFF;
  dvMetaData& m = start(0, dvM_JUMPH);
  m.pos[1] = -200.0f;
  m.spd[1] = 0.0f;
  const float heading = m.rot[1];
  int first = 0;
  for (int s = 1; s <= 200 && first == 0; ++s) {
    dvMeta(boss, &m);
    if (w->fl_act_end) first = s;
  }
  EXPECT_GT(first, 0);
  EXPECT_EQ(w->fl_parts, dvM_FL_PARTS_NORMAL);
  EXPECT_LT(m.spd[1], 0.0f) << "bounced";
  EXPECT_NEAR(m.rot[1], heading + 0.0314159f * first, 1e-3f) << "turning as it goes";
}

TEST_F(Boss1Ball, TheReturnFliesOverTheCentreAndHops) {
  // Row 38's return of the first ball from the outer floor.
  dvMetaData& m = start(0, dvM_RET1, 0, 0, 0, -8.0f, 0.0f);
  m.pos[0] = 500.0f;
  m.pos[1] = w->rt1_round;
  m.pos[2] = -300.0f;
  run(m, 1);
  // Read only after the first step, which works out the length of the flight and stores it in
  // opt0; the extra one completes the arrival.
  const int n = m.opt0 + 1;
  ASSERT_GT(n, 10);
  run(m, n);
  EXPECT_NEAR(m.pos[0], 0.0f, 1e-2f);
  EXPECT_NEAR(m.pos[2], 0.0f, 1e-2f);
  EXPECT_EQ(m.sub, 2);
  for (int s = 0; s < 100; ++s) {
    dvMeta(boss, &m);
    EXPECT_LT(m.pos[1], 25.0f) << s << ": hopping on the floor";
  }
}

// ---- Scripts that the behaviours carry through, stepped by the boss.

TEST_F(Boss1Stage, TheLastAngersRowHandsOverBeforeTheHeadIsDone) {
  spawn_in(dvMSUB_NULL);
  for (int i = 5; i <= 9; ++i) w->meta[i].rr = 140.0f;
  dvSetActParam(boss, dvM_ACT_ANGER16);
  // The row is over before the 41 steps the head needs. With the last anger's numbers from the
  // ball test, the radius peaks at 140 + 16 * 12 = 332; at 200 it has shrunk 11 times, and the
  // five missing steps of 12 are the 60 that remain.
  steps(34);
  EXPECT_EQ(w->meta_action_n, dvM_ACT_DEF);
  EXPECT_EQ(w->meta[0].mode, dvM_JUMPH);
  for (int i = 5; i <= 9; ++i) EXPECT_FLOAT_EQ(w->meta[i].rr, 200.0f) << i << ": 60 of the extra radius kept";
  EXPECT_FLOAT_EQ(w->light_col[0], 1.0f) << "still red";
  steps(40);
  EXPECT_FLOAT_EQ(w->meta[7].rr, 200.0f);
}

TEST_F(Boss1Stage, TheFirstAngerEndsBeforeItsRowPassesOn) {
  spawn_in(dvMSUB_NULL);
  dvSetActParam(boss, dvM_ACT_ANGER06);
  // One step short of the 28 the head takes; unlike the last anger, this row is long enough for
  // the radius and colour to be restored.
  steps(27);
  EXPECT_EQ(w->fl_act_end, 0);
  steps(1);
  EXPECT_EQ(w->fl_act_end, 1);
  EXPECT_EQ(w->meta_action_n, dvM_ACT_ANGER06);
  steps(2);
  EXPECT_EQ(w->meta_action_n, dvM_ACT_DEF) << "row 56 lasts 30 steps";
}

TEST_F(Boss1Stage, TheBurstAndReturnEndWithEveryBallBackOnTheFloor) {
  spawn_in(dvMSUB_NULL);
  hero_at(0, 1000);
  dvSetActParam(boss, dvM_ACT_EXP00);
  int ended = 0;
  float widest = 0.0f;
  for (int s = 1; s <= 200 && ended == 0; ++s) {
    steps(1);
    for (int i = 1; i < 10; ++i) widest = std::fmax(widest, std::hypot(w->meta[i].pos[0], w->meta[i].pos[2]));
    if (w->fl_act_end) ended = s;
  }
  // Rows 19 and 20 (3 steps), 21 hands over to 38 in its first step, 38
  // counts the rest of that step and one more, 39 to 46 two steps each, 47
  // 20, 48 30, and 49 reports at once.
  EXPECT_EQ(ended, 3 + 1 + 1 + 8 * 2 + 20 + 30 + 1);
  EXPECT_EQ(w->meta_action_n, dvM_ACT_RET1B);
  EXPECT_GT(widest, 400.0f) << "the balls were flung";
  for (int i = 0; i < 10; ++i) {
    EXPECT_LT(std::hypot(w->meta[i].pos[0], w->meta[i].pos[2]), 100.0f) << i << ": gathered again";
    EXPECT_GT(w->meta[i].pos[1], -80.0f) << i << ": on the floor or hopping";
  }
}

}  // namespace
