/*
 * Checks the moving values under the event camera: a channel has a current value, a speed, an
 * acceleration, a target and a countdown. The move commands turn a displacement or end point, a
 * frame count and two easing percentages into speed and acceleration. ts_pcam_spdacc then advances
 * the value, and ts_check_time_move counts the frames, puts the value exactly on its target at
 * zero and stops the move. A new move is advanced once before its first countdown; after that each
 * frame counts down first.
 */
#include "events/tspchan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// One frame of a channel as its owner runs it: the countdown, then the
// advance while it moves.
void frame(PCAMSC* c) {
  // The countdown has to come first: when it ends the move it clears PCAM_MOVE, so the value that
  // has just landed is not pushed past its target.
  ts_check_time_move(c);
  if (c->flag & PCAM_MOVE) ts_pcam_spdacc(c);
}

PCAMSC at(float x, float y, float z) {
  PCAMSC c;
  ts_pcam_cinit(&c);
  c.p[0] = x;
  c.p[1] = y;
  c.p[2] = z;
  return c;
}

TEST(PuppetChannels, AMoveFromRestCoversItsDistanceInItsFrames) {
  PCAMSC c = at(0, 0, 0);
  // From rest the speed gains 1 before each advance, so the steps are 1, 2, 3 and 4 and the sums
  // 1, 3, 6 and 10. The acceleration is 10 / (1 + 2 + 3 + 4).
  comm_getft_mv(&c, 10, 0, 0, 4, 0, 100);  // c0 = 0: starts from rest
  std::vector<float> seen;
  for (int i = 0; i < 4; ++i) {
    ts_pcam_spdacc(&c);  // this frame's advance (the move was set by the scripts)
    seen.push_back(c.p[0]);
    ts_check_time_move(&c);  // the next frame's countdown
  }
  EXPECT_EQ(seen, (std::vector<float>{1, 3, 6, 10}));
  EXPECT_EQ(c.time, 0);
  EXPECT_EQ(c.flag & PCAM_MOVE, 0);
}

TEST(PuppetChannels, EveryEasingLandsOnItsTargetTheFrameAfterItsLastAdvance) {
  const struct {
    int t;
    u8 c0, c1;
    bool by;  // a move by a displacement, else to a point
  } cases[] = {
      {4, 100, 100, true}, {7, 0, 50, true},  {7, 50, 0, false}, {5, 30, 90, false},
      {9, 90, 30, true},   {2, 100, 0, true}, {1, 0, 100, true}, {3, 100, 0, false},
  };
  // Both kinds of move share one end point: -3.25 + 11.5 is 8.25 and 7 - 123.75 is -116.75. These
  // values are exact in binary, so the landing can be compared without a tolerance.
  for (const auto& k : cases) {
    PCAMSC c = at(-3.25f, 40.0f, 7.0f);
    if (k.by) {
      comm_getft_mv(&c, 11.5f, 0.0f, -123.75f, k.t, k.c0, k.c1);
    } else {
      comm_getft_mvp(&c, 8.25f, 40.0f, -116.75f, k.t, k.c0, k.c1);
    }
    ASSERT_EQ(c.flag & (PCAM_MOKUX | PCAM_MOKUY | PCAM_MOKUZ), PCAM_MOKUX | PCAM_MOKUZ) << "y does not move";
    ts_pcam_spdacc(&c);
    // With the advance above this makes t advances but only t - 1 countdowns, leaving the last
    // countdown to the frame after the loop.
    for (int f = 1; f < k.t; ++f) frame(&c);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(c.p[i])) << k.t;
    frame(&c);  // the countdown ends the move before any advance
    // The unary plus prints the easing bytes as numbers instead of characters.
    EXPECT_EQ(c.p[0], 8.25f) << k.t << " " << +k.c0 << " " << +k.c1;
    EXPECT_EQ(c.p[1], 40.0f);
    EXPECT_EQ(c.p[2], -116.75f);
    EXPECT_EQ(c.flag, 0);
    const FVECTOR before = {c.p[0], c.p[1], c.p[2], c.p[3]};
    frame(&c);
    EXPECT_EQ(c.p[0], before[0]) << "and stays there";
  }
}

TEST(PuppetChannels, EasingProfiles) {
  FVECTOR spd = {12, 0, 0, 9}, acc = {0, 0, 0, 9};
  // On entry spd holds the whole displacement, on return the speed per frame: 12 over 4 frames
  // gives 3.
  comm_jigen_spd(&spd, &acc, 4, 100, 100);  // constant speed
  EXPECT_FLOAT_EQ(spd[0], 3);
  EXPECT_FLOAT_EQ(acc[0], 0);
  EXPECT_EQ(spd[3], 9) << "w is left alone";

  FVECTOR s2 = {10, 0, 0, 0}, a2 = {0, 0, 0, 0};
  // The acceleration is 10 / -5 = -2 and the speed 8, which four frames bring down to 0.
  comm_jigen_spd(&s2, &a2, 4, 100, 0);  // comes to rest
  EXPECT_FLOAT_EQ(a2[0], 10.0f / -((5.0f * 2.0f) * 0.5f));
  EXPECT_FLOAT_EQ(s2[0], -4 * a2[0]);

  FVECTOR s3 = {10, 0, 0, 0}, a3 = {0, 0, 0, 0};
  // The speed is 20 / 12, about 1.667, and gains a fifth of itself before each advance: 2 + 2.333
  // + 2.667 + 3 = 10.
  comm_jigen_spd(&s3, &a3, 4, 50, 100);  // end speed twice the start
  EXPECT_FLOAT_EQ(s3[0], 10.0f * 2 / (4 * 3.0f));
  EXPECT_FLOAT_EQ(a3[0], s3[0] * 1 / 5.0f);

  // Two frames of ease-out have no solution: constant speed instead.
  FVECTOR s4 = {10, 0, 0, 0}, a4 = {0, 0, 0, 0};
  comm_jigen_spd(&s4, &a4, 2, 100, 0);
  EXPECT_FLOAT_EQ(s4[0], 5);
  EXPECT_FLOAT_EQ(a4[0], 0);
}

TEST(PuppetChannels, NoDurationStopsAMoveCommandAndAnEmptyOneJumps) {
  PCAMSC c = at(5, 5, 5);
  pt_check_spdset(&c, 1, 0, 0);
  comm_getft_mv(&c, 10, 10, 10, 0, 100, 100);
  EXPECT_EQ(c.flag & PCAM_MOVE, 0);
  EXPECT_EQ(c.spd[0], 0);
  EXPECT_EQ(c.p[0], 5);
  frame(&c);
  EXPECT_EQ(c.p[0], 5);

  // A move of no frames set up directly lands at its first advance.
  PCAMSC d = at(0, 0, 0);
  // Does by hand what a move command does: the displacement goes into spd and the end point into
  // moku before the duration and easing are applied. Zero frames then act as one, so the single
  // advance covers all 8.
  d.spd[0] = 8;
  sceVu0CopyVector(d.moku, d.p);
  d.moku[0] = 8;
  comm_p128b_ft(&d, 0);
  comm_jigen_spd(&d.spd, &d.acc, 0, 0, 100);
  ts_pcam_spdacc(&d);
  EXPECT_EQ(d.p[0], 8);
  frame(&d);
  EXPECT_EQ(d.p[0], 8);
  EXPECT_EQ(d.flag, 0);
}

TEST(PuppetChannels, AParabolicMoveEasesOnlyItsAxis) {
  PCAMSC c = at(0, 0, 0);
  comm_getft_mh(&c, 10, 20, 30, 5, 0, 100, 1);
  EXPECT_FLOAT_EQ(c.spd[0], 2);
  EXPECT_EQ(c.acc[0], 0);
  EXPECT_EQ(c.spd[1], 0) << "y starts from rest";
  EXPECT_GT(c.acc[1], 0);
  EXPECT_FLOAT_EQ(c.spd[2], 6);
  // The exact end values come from landing on the targets, not from adding up rounded speeds.
  for (int f = 0; f < 6; ++f) frame(&c);
  EXPECT_EQ(c.p[0], 10);
  EXPECT_EQ(c.p[1], 20);
  EXPECT_EQ(c.p[2], 30);

  PCAMSC n = at(0, 0, 0);
  comm_getft_mhp(&n, 10, 20, 30, 5, 0, 100, 7);  // no such axis: all constant
  for (int i = 0; i < 3; ++i) EXPECT_EQ(n.acc[i], 0);
}

TEST(PuppetChannels, SpeedCommands) {
  PCAMSC c = at(0, 0, 0);
  pt_accset(&c, 1, 0, 0);
  EXPECT_EQ(c.flag, PCAM_MOVE);
  pt_check_spdset(&c, 0, 2, 0);
  EXPECT_EQ(c.acc[0], 0) << "a speed clears the acceleration";
  // The speeds go from (0, 2, 0) to (3, 2, 0), then (3, 0, 0), then all zero. The move flag drops
  // only when the last nonzero axis is cleared.
  comm_sys_spd1(&c, 0, 3);
  comm_sys_spd1(&c, 1, 0);
  EXPECT_EQ(c.flag, PCAM_MOVE) << "x still moves";
  comm_sys_spd1(&c, 0, 0);
  EXPECT_EQ(c.flag, 0) << "no speed left";
  comm_sys_spd1(&c, 3, 5);
  EXPECT_EQ(c.spd[3], 0) << "no fourth axis";
  pt_check_spdset(&c, 0, 0, 0);
  EXPECT_EQ(c.flag, 0);
}

TEST(PuppetChannels, FloatAndIntegerChannels) {
  PCAMSL l;
  ts_pcam_linit(&l, 0.5f);
  l.spd = -2.0f;
  ts_pcam_len(&l);
  EXPECT_EQ(l.p, 1.0f) << "a distance never goes below 1";

  PCAMSR r{};
  r.p = 100;
  r.moku = 110;
  r.spd = 10;
  comm_jigen_spdR(&r, 4, 100, 100);
  EXPECT_EQ(r.spd, 2) << "2.5 truncated";
  r.time = 4;
  int ends = 0;
  // Weighting each answer by its call number makes a single 1 on the fourth call add up to 4. No
  // advance is made here, so the jump from 100 to 110 is the landing itself.
  for (int f = 0; f < 5; ++f) ends += ts_check_time_moveRT(&r) * (f + 1);
  EXPECT_EQ(ends, 4) << "answers 1 on the frame the move ends";
  EXPECT_EQ(r.p, 110);
  EXPECT_EQ(r.spd, 0);

  PCAMSL f{};
  f.spd = 9.0f;
  comm_jigen_spdL(&f, 3, 100, 100);
  EXPECT_FLOAT_EQ(f.spd, 3.0f);
}

}  // namespace
