// The camera commands as scripts issue them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "events/tspall.h"
#include "tests/events/puppet_fixture.h"

namespace {

using CameraCommands = testutil::PuppetTest;

// Returns a reference to the live global, so a reading taken before a later frame has to be copied
// by value, as the hold test does with its PCAMS snapshot.
PCAMS& cam() { return ppcam; }

// The value kept is 10: neither the move's 50 nor the speed of 1 set just before it reaches the
// position, because the zero duration clears the speed and the move flag together.
TEST_F(CameraCommands, ADurationOfZeroStopsAMoveAndKeepsTheValue) {
  start({R"(CMD_CAM_POS 0 10 20 30
            CMD_CAM_SPD 0 1 2 3
            CMD_GET_FT  3 0 0
            CMD_CAM_MV  100 100 50 0 0
            CMD_TIME    5
            CMD_END)"});
  frame();
  EXPECT_FALSE(cam().wp.flag & PCAM_MOVE);
  EXPECT_EQ(cam().wp.spd[0], 0.0f);
  EXPECT_EQ(cam().wp.time, 0);
  EXPECT_EQ(cam().pos[0], 10.0f);
}

TEST_F(CameraCommands, ThreadSourceMinusTwoPinsThePositionWhateverTheOffset) {
  start({R"(        CMD_CALL    ride
                    CMD_TIME    30
                    CMD_END
            ride:   CMD_POS      0 5 6 7
                    CMD_CAM_VEC  -2 900 900 900
                    CMD_CAM_HOLD 0
                    CMD_POS_SPD  0 2 0 0
                    CMD_TIME     30
                    CMD_END)"});
  for (int f = 0; f < 10; ++f) frame();
  const TS_CALL& ride = pool()[0];
  // The thread starts at x 5 with a speed of 2. It has to have moved, or the equality below would
  // not show that the camera follows it.
  EXPECT_GT(ride.pos.p[0], 5.0f) << "the thread moves";
  // The script's offset of 900 on each axis would show here if it were added, so the comparison is
  // exact rather than near.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(cam().pos[i], ride.pos.p[i]) << i;
  EXPECT_EQ(cam().mp.flag & (PCAMH_WORLD | PCAMH_PIN), PCAMH_WORLD | PCAMH_PIN);
  EXPECT_EQ(ppsys.posc, nullptr) << "a thread without a model is not linked";
}

TEST_F(CameraCommands, AHoldWithNoSourceOnlyDropsTheLink) {
  start({R"(CMD_TIME 1
            CMD_CAM_VEC  0 1 2 3
            CMD_INTE_MAT 0 1 2 3
            CMD_END)"});
  frame();
  ppsys.posc = &ppsys.sys;
  ppsys.intec = &ppsys.sys;
  ppsys.flag |= PSYS_CAMPOS | PSYS_CAMINTE;
  // CMD_TIME 1 keeps the two hold commands out of the first frame, which leaves room to plant the
  // links and flags by hand. The copy then shows that the next frame changes no hold flag and no
  // position.
  const PCAMS before = cam();
  frame();
  EXPECT_EQ(ppsys.posc, nullptr);
  EXPECT_EQ(ppsys.intec, nullptr);
  EXPECT_FALSE(ppsys.flag & (PSYS_CAMPOS | PSYS_CAMINTE));
  EXPECT_EQ(cam().mp.flag, before.mp.flag);
  EXPECT_EQ(cam().mi.flag, before.mi.flag);
  EXPECT_EQ(cam().pos[0], before.pos[0]);
}

TEST_F(CameraCommands, AnglesWrapIntoHalfTurns) {
  start({R"(CMD_CAM_WORK 2
            CMD_ANG_SET  0 0 170 0
            CMD_GET_FT   3 20 0
            CMD_ANG_MV   100 100 0 20 0
            CMD_TIME     30
            CMD_END)"});
  frame();
  // The relative move adds 20 to 170, and the target of 190 is stored as 190 - 360 = -170.
  EXPECT_EQ(cam().wa.moku[1], -170.0f);
  for (int f = 0; f < 25; ++f) frame();
  EXPECT_EQ(cam().wa.p[1], -170.0f);
  // The work angle is in degrees and the camera's own angle in radians, so -170 is expected as
  // about -2.967.
  EXPECT_NEAR(cam().ang[1], -170.0f * 3.141592f / 180.0f, 1e-5f);
}

TEST_F(CameraCommands, DistanceProjectionAndOneAxisSpeeds) {
  start({R"(CMD_CAM_WORK  2
            CMD_LEN_SET   0 300
            CMD_PROJ_SET  0 600
            CMD_GET_FT    3 10 0
            CMD_LEN_MVP   100 100 200
            CMD_PROJ_MV   0 0 -100
            CMD_ICAM_SPD1 1 4
            CMD_TIME      20
            CMD_END)"});
  // Twelve frames outlast the 10-frame moves but stay inside the script's wait of 20. The length
  // form takes an absolute target, 300 to 200, while the projection form takes a difference, 600 -
  // 100 = 500.
  for (int f = 0; f < 12; ++f) frame();
  EXPECT_EQ(cam().len.p, 200.0f);
  EXPECT_EQ(cam().proj.p, 500.0f);
  EXPECT_EQ(GameGbl.cam.scr_z, 500.0f);
  EXPECT_EQ(cam().wi.spd[1], 4.0f);
  EXPECT_TRUE(cam().wi.flag & PCAM_MOVE);
}

TEST_F(CameraCommands, KeepingFormsOnThePlacementMatrixCarryTheCameraWithoutAJump) {
  start({R"(        CMD_CAM_POS  0 0 -100 -300
                    CMD_INTE_POS 0 0 0 0
                    CMD_CALL     carry
                    CMD_TIME     40
                    CMD_END
            carry:  CMD_MK_MAT   0
                    CMD_POS      0 50 0 0
                    CMD_CAM_MATG  0
                    CMD_ICAM_VECG 0
                    CMD_CAM_HOLD  0
                    CMD_INTE_HOLD 0
                    CMD_POS_SPD   0 1 0 0
                    CMD_TIME      40
                    CMD_END)"});
  frame();
  EXPECT_LE(std::fabs(cam().pos[0]), 1.0f + 1e-3f) << "held where it was (and this frame's step)";
  EXPECT_NEAR(cam().pos[2], -300.0f, 1e-3f);
  EXPECT_TRUE(cam().mp.flag & PCAMH_MATRIX);
  EXPECT_FALSE(cam().mi.flag & PCAMH_MATRIX);
  const float x0 = cam().pos[0];
  for (int f = 0; f < 10; ++f) frame();
  // Ten frames at a thread speed of 1 give 10 units. The thread stands at x 50 and the camera
  // began at 0, so a hold that dropped the distance between them would have jumped by 50 in the
  // first frame.
  EXPECT_NEAR(cam().pos[0] - x0, 10.0f, 1e-3f) << "carried with the thread";
  EXPECT_NEAR(cam().inte[0] - cam().pos[0], 0.0f, 1e-3f);
}

TEST_F(CameraCommands, BakedDataIsBoundedByTheScript) {
  start({R"(CMD_CAMDATA &baked
            CMD_TIME    10
            CMD_END
     baked: .u32 1000
            .f32 1 2 3 4 5 6
            .f32 7 8 9 10 11 12)"});
  frame();
  EXPECT_EQ(cam().flag, PCAMW_BETA);
  // The header word claims 1000 frames, but only two rows of six floats follow it, so the count
  // has to be cut to what the script holds.
  EXPECT_LE(cam().bmax, 2) << "no frame past the script's end";
  EXPECT_GE(cam().bmax, 1);
  for (int f = 0; f < 5; ++f) frame();
  // Five more frames run past the end of so short a list, and the camera rests on its last row: x
  // is 7 with two rows, 1 with one.
  EXPECT_EQ(cam().pos[0], static_cast<float>(cam().bmax == 2 ? 7 : 1));
}

}  // namespace
