/*
 * Checks the event camera, which keeps a position, an interest point, angles, a distance and a
 * projection in agreement. In PCAMW_PAI mode the interest follows from position, angles and
 * distance; in PCAMW_PIA mode the angles and distance follow from position and interest. The
 * setters only change inputs: ts_pcam_calc works out the result, and ts_pcam_work also writes it
 * into GameGbl.cam. The fixture starts each camera test from the same known view, since
 * ts_pcam_init must run before the other calls.
 */
#include "events/tspcam.h"

#include <gtest/gtest.h>

#include <cmath>

#include "events/tsevent.h"
#include "system/gamework.h"
#include "tests/common/globals_guard.h"

namespace {

// With a zero second argument the sign of y picks the quarter turn, and a zero y of either sign
// counts as positive, where std::atan2(0, 0) would give 0. The comparison is exact, so the
// constant must be 1.570796f and not the library's nearest float to half pi. Other inputs match
// std::atan2.
TEST(PuppetAngles, AtanGivesAQuarterTurnForAZeroSecondArgument) {
  const struct {
    float y, x, want;
  } cases[] = {
      {1.0f, 0.0f, 1.570796f},
      {0.0f, 0.0f, 1.570796f},
      {-0.0f, 0.0f, 1.570796f},
      {-2.0f, 0.0f, -1.570796f},
      {3.0f, -0.0f, 1.570796f},
      {1.0f, 1.0f, std::atan2(1.0f, 1.0f)},
      {0.0f, -1.0f, std::atan2(0.0f, -1.0f)},
  };
  for (const auto& c : cases) EXPECT_EQ(ts_pall_atan2(c.y, c.x), c.want) << c.y << ", " << c.x;
}

// Heading is minus the arctangent of dx over dz, and pitch is that of dy over the horizontal
// length. For {100, 0, 0} dz is zero, so the heading is -q. For {0, 0, 0} both take the
// zero-argument result q, and the heading's minus sign makes it -q.
TEST(PuppetCamera, AimingFromAPositionAtAnInterestPoint) {
  const float q = 1.570796f;
  const struct {
    float d[3];
    float pitch, heading;
  } cases[] = {
      {{0, 0, 100}, 0, 0},
      {{100, 0, 0}, 0, -q},
      {{-100, 0, 0}, 0, q},
      {{0, 0, -100}, 0, -std::atan2(0.0f, -100.0f)},
      {{0, 100, 100}, std::atan2(100.0f, 100.0f), 0},  // y grows downward: looking down
      {{0, -50, 0}, -q, -q},                           // straight up: no horizontal part
      {{0, 0, 0}, q, -q},                              // the position itself
  };
  for (const auto& c : cases) {
    // The 7s in pitch and heading show that both get overwritten, while the odd roll of 0.25 shows
    // that it does not.
    FVECTOR pos = {10, 20, 30, 1}, inte = {10 + c.d[0], 20 + c.d[1], 30 + c.d[2], 1}, ang = {7, 7, 0.25f, 7};
    ts_pcam_pi2rot(&pos, &inte, &ang);
    EXPECT_FLOAT_EQ(ang[0], c.pitch) << c.d[0] << " " << c.d[1] << " " << c.d[2];
    EXPECT_FLOAT_EQ(ang[1], c.heading) << c.d[0] << " " << c.d[1] << " " << c.d[2];
    EXPECT_EQ(ang[2], 0.25f) << "the roll is left alone";
  }
}

// A camera started at the origin looking along +z.
class Camera : public testing::Test {
 protected:
  void SetUp() override {
    FVECTOR pos = {0, 0, 0, 1}, ang = {0, 0, 0, 1};
    ts_pcam_init(&pos, &ang, 500.0f);
  }
  static PCAMS& cam() { return *tspcam; }
  // As a member the guard is constructed before SetUp runs, so it is in place before ts_pcam_init
  // changes these globals.
  testutil::GlobalsGuard globals_{GameGbl, ppcam};
};

TEST_F(Camera, StartsWhereItIsToldLookingAlongItsAngles) {
  EXPECT_EQ(cam().inte[2], 500.0f) << "the interest lies the projection distance ahead";
  EXPECT_EQ(cam().len.p, 500.0f);
  EXPECT_TRUE(cam().mp.flag & PCAMH_WORLD);
  FVECTOR from = {1, 2, 3, 1}, ang = {0.3f, -0.7f, 0, 1}, to, back;
  // A round trip: place an interest 100 units ahead, then recover the angles from the two points.
  // The roll in back is never filled in, so only pitch and heading may be compared.
  ts_pcam_pr2inte(&from, &ang, &to, 100.0f);
  ts_pcam_pi2rot(&from, &to, &back);
  EXPECT_NEAR(back[0], 0.3f, 1e-5f) << "pr2inte and pi2rot agree";
  EXPECT_NEAR(back[1], -0.7f, 1e-5f);
  const float dx = to[0] - 1, dy = to[1] - 2, dz = to[2] - 3;
  EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 100.0f, 1e-3f);
}

TEST_F(Camera, PositionOnTheInterestPointLooksStraightDownFromOneUnit) {
  ts_pcam_set_pos(5, 6, 7);
  ts_pcam_set_inte(5, 6, 7);
  cam().mi.flag |= PCAMH_EVAL;
  ts_pcam_work();
  // The same quarter turns that ts_pcam_pi2rot gives for two equal points, with the zero distance
  // raised to 1.
  EXPECT_EQ(cam().ang[1], -1.570796f);
  EXPECT_EQ(cam().ang[0], 1.570796f);
  EXPECT_EQ(cam().len.p, 1.0f);
  EXPECT_EQ(GameGbl.cam.posi[0], 5.0f) << "written into the game camera";
  EXPECT_EQ(GameGbl.cam.ang[0], 1.570796f);
  EXPECT_EQ(GameGbl.cam.scr_z, 500.0f);
}

TEST_F(Camera, DistanceAndProjectionNeverFallBelowOne) {
  ts_pcam_set_mode(PCAMW_PAI);
  cam().len.p = 3.0f;
  cam().len.spd = -5.0f;
  cam().proj.p = 2.0f;
  cam().proj.spd = -5.0f;
  // The first frame would take 3 - 5 to -2 and 2 - 5 to -3. The speeds are still negative
  // afterwards, so later frames show that the floor holds each time.
  for (int f = 0; f < 3; ++f) {
    ts_pcam_calc();
    EXPECT_EQ(cam().len.p, 1.0f);
    EXPECT_EQ(cam().proj.p, 1.0f);
  }
}

TEST_F(Camera, BakedFramesReplayOnceAndHoldTheLastWithYAndZNegated) {
  u32 data[1 + 18];
  data[0] = 3;
  float* f = reinterpret_cast<float*>(data + 1);
  // Each frame is six floats, position then interest, with 10 added per frame: i = 13 is the
  // second value of frame 2 and holds 22, which replays as y = -22.
  for (int i = 0; i < 18; ++i) f[i] = static_cast<float>(i % 6 + 1 + 10 * (i / 6));
  ts_pcam_set_beta(data);
  // Three frames are stored and four are played, so the fourth call must repeat frame 2 rather
  // than read past the data.
  for (int want : {0, 1, 2, 2}) {
    ts_pcam_calc();
    const float b = static_cast<float>(10 * want);
    EXPECT_EQ(cam().pos[0], b + 1) << want;
    EXPECT_EQ(cam().pos[1], -(b + 2));
    EXPECT_EQ(cam().pos[2], -(b + 3));
    EXPECT_EQ(cam().inte[0], b + 4);
    EXPECT_EQ(cam().inte[1], -(b + 5));
    EXPECT_EQ(cam().inte[2], -(b + 6));
  }
  ts_pcam_set_beta(nullptr);
  FVECTOR before;
  sceVu0CopyVector(before, cam().pos);
  ts_pcam_calc();
  EXPECT_EQ(cam().pos[0], before[0]) << "no data: the camera stays";
}

TEST_F(Camera, AnglesModeThenPositionAndInterestModeDoesNotJump) {
  FVECTOR target = {30, 40, 50, 1};
  ts_pcam_vhold(&cam().wi, &cam().mi, &target, 1);  // the interest in the frame of a point
  ts_pcam_set_mode(PCAMW_PAI);
  ts_pcam_set_pos(100, -50, 20);
  ts_pcam_set_ang(10, 35, 0, 0);
  cam().len.p = 250.0f;
  ts_pcam_calc();
  FVECTOR inte;
  sceVu0CopyVector(inte, cam().inte);
  ts_pcam_set_mode(PCAMW_PIA);
  // Asking for both points to be evaluated again makes the new mode rebuild the interest from its
  // held form, relative to target. It matches only if that form was kept in step while the angles
  // were driving.
  cam().mi.flag |= PCAMH_EVAL;
  cam().mp.flag |= PCAMH_EVAL;
  ts_pcam_calc();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(cam().inte[i], inte[i], 1e-3f) << i;
  EXPECT_NEAR(cam().ang[1], 35.0f * 3.141592f / 180.0f, 1e-5f);
  EXPECT_NEAR(cam().len.p, 250.0f, 1e-2f);
}

TEST_F(Camera, AHoldWithoutFollowFreezesItsPointUntilSomethingMoves) {
  FMATRIX m;
  sceVu0UnitMatrix(m);
  sceVu0RotMatrixY(m, m, 1.570796f);
  m[3][0] = 100;
  ts_pcam_mhold(&cam().wp, &cam().mp, &m, 1);
  cam().wp.p[2] = 10;  // an offset in the matrix's frame
  ts_pcam_calc();
  FVECTOR first, off = {0, 0, 10, 1}, want;
  sceVu0CopyVector(first, cam().pos);
  sceVu0ApplyMatrix(want, m, off);
  EXPECT_NEAR(std::fabs(first[0] - 100.0f), 10.0f, 1e-3f) << "z turned onto x";
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(first[i], want[i], 1e-3f) << i;
  // The hold refers to the matrix rather than copying it, as the follow step below shows, so m has
  // to outlive the hold. Without PCAMH_FOLLOW this change goes unnoticed; with it, the x shift
  // from 100 to 500 moves the camera by 400.
  m[3][0] = 500;
  ts_pcam_calc();
  EXPECT_EQ(cam().pos[0], first[0]) << "evaluated once";
  cam().mp.flag |= PCAMH_EVAL | PCAMH_FOLLOW;
  ts_pcam_calc();
  EXPECT_NEAR(cam().pos[0], first[0] + 400.0f, 1e-3f) << "following re-reads the matrix";
  FVECTOR keep = {cam().pos[0], cam().pos[1], cam().pos[2], 1};
  ts_pcam_gyakusan(&keep, &cam().wp, &cam().mp);
  EXPECT_NEAR(cam().wp.p[2], 10.0f, 1e-3f) << "the inverse gives the offset back";
}

TEST_F(Camera, TimedMovesEndOnTheirTargetsAndReportIt) {
  ts_pcam_set_mode(PCAMW_PAI);
  ts_pcam_set_ang(0, 170, 0, 0);
  ts_pcam_ang_tmv(1, 0, 20, 0, 10, 100, 100);
  EXPECT_EQ(ts_pcam_tmv_end(TSTMV_WA), 0);
  // An unknown channel reports 0, the same as one still moving, while a known channel with no move
  // running reports 1.
  EXPECT_EQ(ts_pcam_tmv_end(5), 0) << "no such channel";
  EXPECT_EQ(ts_pcam_tmv_end(TSTMV_WP), 1);
  for (int f = 0; f < 10; ++f) {
    ts_pcam_work_mae();
    ts_pcam_calc();
  }
  EXPECT_EQ(ts_pcam_tmv_end(TSTMV_WA), 1);
  // 170 + 20 is 190, which is wrapped to -170 on landing. The channel holds degrees, unlike
  // cam().ang, which is in radians.
  EXPECT_EQ(cam().wa.p[1], -170.0f);
}

}  // namespace
