/*
 * Checks how a model's motion advances and how poses are blended. The WorldMotion tests build a
 * small model, set its action, count or speed, and let GetSfxWorldMatrix take one step per call;
 * the results are then read from the motion blocks Mb, the end flag and the joint matrices.
 * Because a step changes that state, the number and order of the calls are part of what is
 * checked. The Interpolation tests call the matrix routines directly, without a model.
 */
#include "render/sfxworld.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "tests/render/sfx_fixture.h"

namespace {

using sfxtest::expect_matrix_near;
using sfxtest::ramp_action;

class WorldMotion : public sfxtest::ModelTest {
 protected:
  SFXOBJ* model(const std::vector<tools::ActionData>& actions, int joints = 2) {
    SFXOBJ* o = build(sfxtest::moving_model(tools::build_motion_container(sfxtest::chain_joints(joints), actions)));
    // An ASSERT cannot be used in a function that returns a value, so a failed build is reported
    // here and the pointer is returned all the same.
    EXPECT_NE(o, nullptr);
    return o;
  }
};

// An action that fades in when started through SetActIp; incnt is the length of the fade and turns
// up as OutCnt in the motion block.
tools::ActionData fading(int frames, int incnt) {
  tools::ActionData a = ramp_action(frames, 2, false);
  a.incnt = incnt;
  a.inmode = 1;
  return a;
}

// 39 + 2.5 = 41.5 passes the 40 frames and wraps to 1.5, not to 0, so no time is lost. The looped
// flag lasts one step: the next reaches 4.0 and reports running again.
TEST_F(WorldMotion, ALoopingActionWrapsAndReportsIt) {
  SFXOBJ* o = model({ramp_action(40, 2, false)});
  MOTION* m = o->pMot;
  SetActSpeed(o, 2.5f);
  SetActCnt(o, 39.0f);
  GetSfxWorldMatrix(o);
  EXPECT_EQ(m->Mb[0].MotionCnt, 1.5f);
  EXPECT_EQ(GetActStopFlag(o), SFX_END_LOOPED);
  GetSfxWorldMatrix(o);
  EXPECT_EQ(GetActStopFlag(o), SFX_END_RUNNING);
  EXPECT_EQ(GetActCnt(o), 4.0f);
}

// Ten frames end on frame 9. The first step gets there from 8, and later steps stay and go on
// reporting the stop.
TEST_F(WorldMotion, AStoppingActionStaysOnItsLastFrame) {
  SFXOBJ* o = model({ramp_action(10, 2, true)});
  SetActCnt(o, 8.0f);
  for (int k = 0; k < 3; ++k) {
    GetSfxWorldMatrix(o);
    EXPECT_EQ(GetActCnt(o), 9.0f);
    EXPECT_EQ(GetActEndCnt(o), 9.0f);
    EXPECT_EQ(GetActStopFlag(o), SFX_END_STOPPED) << k;
  }
}

TEST_F(WorldMotion, EndFlagIsTheVerdictOfTheLastBlockExamined) {
  SFXOBJ* o = model({ramp_action(40, 2, false), fading(4, 20)});
  SetActIp(o, 2);
  SetActCnt(o, 3.0f);
  // The four-frame action goes from 3 to 4 and wraps to 0, but the flag does not show it: the
  // block examined after it is still running and overwrites the verdict.
  GetSfxWorldMatrix(o);  // the base wraps, then the fading block is examined
  EXPECT_EQ(o->pMot->Mb[1].MotionCnt, 0.0f);
  EXPECT_EQ(GetActStopFlag(o), SFX_END_RUNNING);
}

TEST_F(WorldMotion, SpeedZeroFreezesTheCrossFade) {
  SFXOBJ* o = model({ramp_action(40, 2, false), fading(40, 8)});
  MOTION* m = o->pMot;
  SetActIp(o, 2);
  SetActSpeed(o, 0.0f);
  // Three steps at speed zero must leave the weight at 1 and the whole fade of 8 still to run;
  // otherwise a paused model would slide into its new action.
  for (int k = 0; k < 3; ++k) GetSfxWorldMatrix(o);
  EXPECT_EQ(m->Mb[0].Type, MB_FADE);
  EXPECT_EQ(m->Mb[0].Weight, 1.0f);
  EXPECT_EQ(m->Mb[0].OutCnt, 8.0f);
  EXPECT_EQ(m->Mb[0].MotionCnt, 0.0f);
  EXPECT_EQ(m->Mb[1].MotionCnt, 0.0f);
}

// Actions are numbered from 1. The stopping one has 41 frames, so 100 is held at 40 and sets the
// flag, while -3 is held at 0 and leaves it alone. The looping one wraps by 40 in both directions
// and as often as needed: 45 gives 5, -5 gives 35, and 81.5 loses 80 to give 1.5. The starting
// flag 7 is none of the expected results, so an untouched flag can be told apart.
TEST_F(WorldMotion, SetActCntClampsOrWrapsByTheActionsKind) {
  SFXOBJ* o = model({ramp_action(41, 2, true), ramp_action(40, 2, false)});
  struct Case {
    int act;
    float cnt, want;
    int flag;  // EndFlag after the call; it starts at 7
  } cases[] = {
      {1, -3.0f, 0.0f, 7}, {1, 100.0f, 40.0f, 1}, {1, 12.0f, 12.0f, 7},
      {2, 45.0f, 5.0f, 2}, {2, -5.0f, 35.0f, 2},  {2, 81.5f, 1.5f, 2},
  };
  for (const Case& c : cases) {
    SetAct(o, c.act);
    o->pMot->EndFlag = 7;
    SetActCnt(o, c.cnt);
    EXPECT_EQ(o->pMot->Mb[0].MotionCnt, c.want) << c.act << " " << c.cnt;
    EXPECT_EQ(o->pMot->EndFlag, c.flag) << c.act << " " << c.cnt;
  }
}

// With a length of zero there is nothing to wrap by, so both the step and SetActCnt must leave the
// count at 0.
TEST_F(WorldMotion, ALoopingActionOfNoFramesStaysOnFrameZero) {
  SFXOBJ* o = model({ramp_action(0, 2, false)});
  EXPECT_EQ(o->pMot->Mb[0].MotionEndCnt, 0.0f);
  GetSfxWorldMatrix(o);
  EXPECT_EQ(o->pMot->Mb[0].MotionCnt, 0.0f);
  SetActCnt(o, 5.0f);
  EXPECT_EQ(o->pMot->Mb[0].MotionCnt, 0.0f);
}

// The angle of a joint's turn about x, from its world matrix.
float x_turn(const COORD& c) { return std::atan2(c.Mtx[1][2], c.Mtx[1][1]); }

// With a count of 4 the steps cover 1/4, then 1/3, 1/2 and the whole of what is left, which makes
// four equal parts of about 22.5 degrees. Both actions hold a still pose, so any turn seen comes
// from the easing.
TEST_F(WorldMotion, WorldInterpolationEasesAHardPoseChange) {
  tools::ActionData still = ramp_action(2, 1, false), turned = ramp_action(2, 1, false);
  for (auto& f : still.rot) f[0] = {0, 0, 0};
  for (auto& f : turned.rot) f[0] = {16384, 0, 0};  // a quarter turn
  SFXOBJ* o = model({still, turned}, 1);
  MOTION* m = o->pMot;
  GetSfxWorldMatrix(o);
  float wip[1] = {4.0f};
  SetMotionWorldIp(m, wip);
  SetAct(o, 2);
  // SetAct leaves no world block: start it again on the new action.
  SetMotionWorldIp(m, wip);
  // Each step turns 1 / WipCnt of the way left, by the angle the axis
  // routine finds between the kept pose and the new one.
  const float quarter = 3.141592f / 2;
  FMATRIX target;
  // The same key the second action holds, built by hand, so that the angle can be measured before
  // the steps change the joint.
  sfxtest::key_matrix(target, {16384, 0, 0}, 0, -10, 0);
  FVECTOR axis;
  GetInterPolateAxis(&axis, m->pCoord[0].MtxSav, target);
  float last = 0.0f;
  for (int k = 1; k <= 4; ++k) {
    GetSfxWorldMatrix(o);
    const float a = x_turn(m->pCoord[0]);
    if (k == 1) {
      EXPECT_NEAR(a, std::fabs(axis[3]) / 4, 1e-4);
    }
    EXPECT_GT(a, last) << k;
    last = a;
    EXPECT_EQ(m->pCoord[0].WipCnt, 4.0f - k);
  }
  EXPECT_NEAR(last, quarter, 2e-3);
  EXPECT_EQ(m->Mb[1].Type, MB_WORLD_IP);
  // The fourth step brought the joint's count to 0. It takes one more step to find nothing left to
  // move and free the block, and the pose must not jump when that happens.
  GetSfxWorldMatrix(o);
  EXPECT_EQ(m->Mb[1].Type, MB_FREE) << "no joint moves any more";
  EXPECT_NEAR(x_turn(m->pCoord[0]), quarter, 2e-3);
  EXPECT_NEAR(m->pCoord[0].Mtx[3][1], -10.0f, 1e-5) << "the decoded translation is kept";
}

void rot_z(FMATRIX m, float a, float tx) {
  sceVu0UnitMatrix(m);
  sceVu0RotMatrixZ(m, m, a);
  m[3][0] = tx;
}

// Equal rotations have no axis, and the result must be plain zeros rather than a division by a
// zero length. The translation still moves: a quarter of 10 is 2.5.
TEST(Interpolation, TheAxisOfEqualMatricesIsZeroAndOnlyTheTranslationMoves) {
  FMATRIX a, b, out;
  rot_z(a, 0.4f, 0);
  rot_z(b, 0.4f, 10);
  FVECTOR axis;
  GetInterPolateAxis(&axis, a, b);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(axis[i], 0.0f);
  AxisInterPolate(out, a, b, &axis, 0.25f);
  FMATRIX want;
  rot_z(want, 0.4f, 2.5f);
  expect_matrix_near(out, want, 1e-6f, "translation only");
}

TEST(Interpolation, AHalfTurnGivesTheStoredPi) {
  FMATRIX a, b;
  sceVu0UnitMatrix(a);
  sceVu0UnitMatrix(b);
  b[0][0] = b[1][1] = -1.0f;
  FVECTOR axis;
  GetInterPolateAxis(&axis, a, b);
  // Compared by its bits because the stored constant is 3.141592f, slightly below the nearest
  // float to pi.
  EXPECT_EQ(std::bit_cast<u32>(axis[3]), 0x40490FD8u);
  // A half turn is the same either way round, so the sign of the axis is left open.
  EXPECT_EQ(std::fabs(axis[2]), 1.0f);
}

TEST(Interpolation, AxisInterpolationTurnsPartOfTheWay) {
  FMATRIX a, b, out, want;
  rot_z(a, 0.0f, 0);
  rot_z(b, 1.2f, 8);
  FVECTOR axis;
  GetInterPolateAxis(&axis, a, b);
  EXPECT_NEAR(std::fabs(axis[3]), 1.2f, 1e-4);
  EXPECT_NEAR(std::fabs(axis[2]), 1.0f, 1e-6);
  InterPolateMatrix(out, a, b, 0.5f);
  rot_z(want, 0.6f, 4);
  expect_matrix_near(out, want, 1e-4f, "half way");
}

// At t = 0 the blend is m0 itself, yet its rotation rows come back at length one and at right
// angles: (1, 3, 0) becomes (0, 1, 0). The translation row is not rescaled. The second call writes
// over its own input, which must be allowed.
TEST(Interpolation, LinearBlendReorthonormalises) {
  FMATRIX m0 = {{2, 0, 0, 5}, {1, 3, 0, 6}, {0, 0, 7, 0}, {1, 2, 3, 1}}, m1, out;
  sceVu0UnitMatrix(m1);
  LinerInterPolateMatrix(out, m0, m1, 0.0f);
  const FMATRIX want = {{1, 0, 0, 5}, {0, 1, 0, 1}, {0, 0, 1, 0}, {1, 2, 3, 1}};
  expect_matrix_near(out, want, 1e-6f, "t = 0");
  LinerInterPolateMatrix(m0, m0, m1, 1.0f);
  expect_matrix_near(m0, m1, 1e-6f, "into its own argument");
}

TEST(Interpolation, BufferBlendFollowsSixteenBitsOfTheFlag) {
  FMATRIX a[24], b[24], out[24];
  for (int k = 0; k < 24; ++k) {
    sceVu0UnitMatrix(a[k]);
    sceVu0UnitMatrix(b[k]);
    b[k][3][0] = 2.0f;
    sceVu0UnitMatrix(out[k]);
  }
  // The flag's set bit is the last of the sixteen matrices blended: bit 20 covers 5 to 20. Those
  // reach half of 2, and the others keep what out held before.
  LinerInterPolateMatrixBuff(out, a, b, 24, u_long{1} << 20, 0.5f);
  for (int k = 0; k < 24; ++k) EXPECT_EQ(out[k][3][0], k >= 5 && k <= 20 ? 1.0f : 0.0f) << k;
}

TEST(Interpolation, SeriesSineAndCosineOverAHalfTurnEachWay) {
  EXPECT_EQ(__sin(0.0f), 0.0f);
  EXPECT_EQ(__cos(0.0f), 1.0f);
  for (float x = -3.141592f; x <= 3.141592f; x += 0.01f) {
    // The series drifts towards the ends of the half turn, so the bound is loose over the whole
    // range and tight at 0.5.
    EXPECT_NEAR(__sin(x), std::sin(x), 8e-3) << x;
    EXPECT_NEAR(__cos(x), std::cos(x), 3e-2) << x;
  }
  EXPECT_NEAR(__sin(0.5f), std::sin(0.5f), 1e-6);
  EXPECT_NEAR(__cos(0.5f), std::cos(0.5f), 1e-6);
}

}  // namespace
