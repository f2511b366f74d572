/*
 * Checks the geometry helpers the bosses share, mostly through tables of inputs and expected
 * results. The first group works on bare numbers and vectors: limited turns, headings and pitches,
 * and the frames a fall takes. The second places a hero and enemies on a stage and reads what a
 * call leaves behind, be it a return value, the hero's hitram or an enemy's stat0. Several helpers
 * change the objects they test, so cases reset that state or build new objects. Some ranges
 * include their limit and others do not, which the boundary rows pin down.
 */
#include "bosses/dvgeom.h"

#include <gtest/gtest.h>

#include <cmath>

#include "bosses/dvgbl.h"
#include "stage/zballoon.h"
#include "tests/stage/balloon_fixture.h"
#include "world/camera.h"

namespace {

// Cut to six decimals, like the full turn of 6.283184 (twice this) that the wrapped results below
// are worked out with.
constexpr float kPi = 3.141592f;

// ---- Angles.

TEST(BossAngles, TurnsTheShortWayAndWrapsOnce) {
  const struct {
    // Angle held, angle wanted, largest step, result. From 3.0 to -3.0 the way down is 6.0 but the
    // way up through pi only 0.283184, so the step of 0.1 is added.
    float now, tar, div, want;
  } cases[] = {
      {3.0f, -3.0f, 0.1f, 3.1f},                                    // upward toward pi
      {3.1f, -3.1f, 0.1f, -3.083184f},                              // past pi: 3.2 - 6.283184
      {-3.1f, 3.1f, 0.1f, 3.083184f},  {0.0f, 0.05f, 0.1f, 0.05f},  // nearer than div: the target itself
      {0.0f, 1.0f, 0.1f, 0.1f},        {0.0f, -1.0f, 0.1f, -0.1f}, {1.0f, 1.0f, 0.1f, 1.0f},
  };
  for (const auto& c : cases) EXPECT_NEAR(dvReviseRot(c.now, c.tar, c.div), c.want, 1e-6f) << c.now << " " << c.tar;
  EXPECT_FLOAT_EQ(dvRotateRot(3.0f, 0.5f), 3.5f - 6.283184f);
  EXPECT_FLOAT_EQ(dvRotateRot(-3.0f, -0.5f), -3.5f + 6.283184f);
  EXPECT_FLOAT_EQ(dvRotateRot(1.0f, 0.5f), 1.5f);
}

TEST(BossAngles, HeadingsAndPitches) {
  const struct {
    FVECTOR v;
    // Heading 0 faces -z and grows toward -x. Pitch is measured from straight up, so a level
    // vector has pi / 2.
    float heading, pitch;
  } cases[] = {
      {{0, 0, -1, 0}, 0.0f, kPi / 2},  // level, along -z
      {{1, 0, 0, 0}, -kPi / 2, kPi / 2}, {{-1, 0, 0, 0}, kPi / 2, kPi / 2},
      {{0, -3, 0, 0}, 0.0f, 0.0f},  // straight up (y grows downward)
      {{0, 3, 0, 0}, 0.0f, kPi},    // straight down
      {{0, 0, 0, 0}, 0.0f, 0.0f},   // a zero vector: no NaN
  };
  for (const auto& c : cases) {
    FVECTOR v = {c.v[0], c.v[1], c.v[2], 0};
    if (c.v[1] == 0) {
      EXPECT_NEAR(dvVec2RotY(v), c.heading, 1e-5f) << v[0] << v[1] << v[2];
    }
    // Filled with 9, so an angle the call fails to write shows up, the roll included.
    FVECTOR rot = {9, 9, 9, 0};
    dvCalcRotTarget3(rot, v);
    EXPECT_NEAR(rot[1], c.heading, 1e-5f) << v[0] << v[1] << v[2];
    EXPECT_NEAR(rot[0], c.pitch, 1e-5f) << v[0] << v[1] << v[2];
    EXPECT_EQ(rot[2], 0.0f);
  }
  // Toward a target: unlimited, and by pi / 100 a call.
  FVECTOR me = {100, 0, 100, 1}, tar = {200, 0, 100, 1}, rot = {0, 0, 1, 0};
  dvCalcRotTarget2(me, tar, rot);
  EXPECT_NEAR(rot[1], -kPi / 2, 1e-5f);
  rot[0] = rot[1] = 0;
  dvCalcRotTarget(me, tar, rot);
  EXPECT_NEAR(rot[1], -0.031415920f, 1e-7f);
  EXPECT_NEAR(rot[0], 0.031415920f, 1e-7f);
  dvCalcRotTarget(me, me, rot);  // on the target: both headings 0
  EXPECT_NEAR(rot[1], 0.0f, 1e-7f);
  EXPECT_NEAR(rot[0], 0.0f, 1e-7f);
}

TEST(BossAngles, AnglesFromUpAndFrontVectors) {
  const struct {
    FVECTOR top, front;
    float x, y, z;
  } cases[] = {
      {{0, -1, 0, 0}, {0, 0, -1, 0}, 0, 0, 0},
      {{0, -1, 0, 0}, {-1, 0, 0, 0}, 0, kPi / 2, 0},
      {{0, -1, 0, 0}, {1, 0, 0, 0}, 0, -kPi / 2, 0},
      {{1, 0, 0, 0}, {0, 0, -1, 0}, 0, 0, kPi / 2},
      // Tilted 45 degrees: the cosine would be 1.414; clamped, the heading
      // is 0 where it would be NaN.
      {{0, -1, 1, 0}, {0, 0, -1, 0}, kPi / 4, 0, 0},
      {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, 0},  // zero vectors: no NaN
  };
  for (const auto& c : cases) {
    FVECTOR rot = {9, 9, 9, 0}, top = {c.top[0], c.top[1], c.top[2], 0},
            front = {c.front[0], c.front[1], c.front[2], 0};
    dvCalcRotTarget4(rot, top, front);
    EXPECT_NEAR(rot[0], c.x, 1e-5f);
    // Compared by magnitude, so a quarter turn either way satisfies the second and third rows.
    EXPECT_NEAR(std::fabs(rot[1]), std::fabs(c.y), 1e-5f);
    EXPECT_NEAR(rot[2], c.z, 1e-5f);
    EXPECT_FALSE(std::isnan(rot[0]) || std::isnan(rot[1]) || std::isnan(rot[2]));
  }
}

// With h the height difference, the rows fit (v0 + sqrt(|v0 * v0 + 2 * gg * h|)) / gg for the
// first call and -2 * v0 / gg minus that for the second, each cut to a whole number at the end.
// For v0 0, gg 0.5 and h 100: sqrt(100) / 0.5 = 20, then 0 - 20 = -20.
TEST(BossAngles, FramesOfAFall) {
  const struct {
    float v0, gg, yy1, yy0;
    int frames, other;
  } cases[] = {
      {0.0f, 0.5f, 100.0f, 0.0f, 20, -20}, {0.0f, 0.5f, 0.0f, 100.0f, 20, -20},  // the height difference's magnitude
      {-10.0f, 1.0f, 0.0f, 0.0f, 0, 20},                                         // up and back down to the start
      {-10.0f, 1.0f, 50.0f, 0.0f, 4, 15},   // -10 + sqrt 200 = 4.14; 20 - 4.14 = 15.86
      {0.0f, -1.0f, 50.0f, 0.0f, -10, 10},  // sqrt of -100 taken as of 100
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dvCalcInterPoint2RouteByY(c.v0, c.gg, c.yy1, c.yy0), c.frames) << c.v0 << " " << c.yy1;
    EXPECT_EQ(dvCalcInterPoint2RouteByY2(c.v0, c.gg, c.yy1, c.yy0), c.other) << c.v0 << " " << c.yy1;
  }
}

// ---- The hero, routes and thrown enemies.

class BossHits : public testutil::BalloonStage {
 protected:
  // Route positions are fixed point with 12 fraction bits; the tables count whole route units and
  // at_units scales them.
  static constexpr int kUnit = 4096;

  // A captured enemy of the kind `type` in state bun0 at (x, y, z).
  OBJWORK* captured(float x, float y, float z, int bun0 = BLN_STEP_THROWN, s16 type = BLN_TYPE_NORMAL) {
    OBJWORK* o = enemy(1, x, y);
    // Called first, so that the kind, state and position written afterwards stand, whatever it
    // sets.
    UgInitBalloon(o);
    o->stat1 = type;
    o->bun0 = static_cast<s16>(bun0);
    set(o->posi, x, y, z);
    return o;
  }
  static bool ended(const OBJWORK* o) { return o->stat0 == 0; }
  static void at_units(OBJWORK* o, int units) {
    SetRouteNo(&o->rtw, 0);
    SetMichinori(&o->rtw, units * kUnit);
  }
};

// The sign follows the hero's lead over the enemy, measured forward round the loop of 1000 units.
// From 700 to 100 the lead is 100 - 700 + 1000 = 400, under half, so +7; a lead of 499 still gives
// +7, one of exactly 500 gives -7.
TEST_F(BossHits, TheShorterWayRoundALoop) {
  OBJWORK* me = enemy(1, 0);
  const int rt_max = 1000 * kUnit;
  const struct {
    int hero, me, spd;
  } cases[] = {{600, 100, -7}, {599, 100, 7}, {100, 600, -7}, {100, 700, 7}, {100, 100, 7}, {101, 100, 7}};
  for (const auto& c : cases) {
    at_units(hero, c.hero);
    at_units(me, c.me);
    EXPECT_EQ(dvSearchPirwen(me, 7, rt_max), c.spd) << c.hero << " " << c.me;
  }
}

// Here the enemy's lead over the hero decides, with half the loop included: 600 against 100 leads
// by 500 and knocks back, while 601 leads by 501, counts as behind and knocks forward.
TEST_F(BossHits, KnockBackAwayAlongTheRoute) {
  OBJWORK* me = enemy(1, 0);
  const struct {
    int me, hero;
    s16 bit;
  } cases[] = {
      {500, 100, DV_KNOCK_BACK}, {100, 500, DV_KNOCK_FORWARD}, {600, 100, DV_KNOCK_BACK}, {601, 100, DV_KNOCK_FORWARD}};
  for (const auto& c : cases) {
    at_units(me, c.me);
    at_units(hero, c.hero);
    hero->hitram = 0;
    dvHuttobiPirwen(me, nullptr, 1000 * kUnit);
    EXPECT_EQ(hero->hitram, c.bit) << c.me << " " << c.hero;
  }
}

TEST_F(BossHits, HeroContact) {
  hero_at(0, 1000);  // at (1000, 0, 0), the route running along +x
  const struct {
    FVECTOR pos;
    float range;
    int hit;
    s16 bit;
  } cases[] = {
      {{1010, -30, 0, 1}, 20, 1, DV_KNOCK_BACK},    // ahead of the hero: pushed back
      {{990, -30, 0, 1}, 20, 1, DV_KNOCK_FORWARD},  // behind
      {{1000, 0, 0, 1}, 30, 0, 0},                  // the body centre 30 up: exactly the range misses
      {{1000, 0, 0, 1}, 30.01f, 1, DV_KNOCK_BACK},
  };
  for (const auto& c : cases) {
    FVECTOR p = {c.pos[0], c.pos[1], c.pos[2], 1};
    // dvHitCheckPirwenMe2 has to run before dvHitCheckPirwenMe: that it leaves hitram alone could
    // not be seen once the other has set a bit.
    hero->hitram = 0;
    EXPECT_EQ(dvHitCheckPirwenMe2(p, c.range), c.hit);
    EXPECT_EQ(hero->hitram, 0) << "no knock-back";
    EXPECT_EQ(dvHitCheckPirwenMe(p, c.range), c.hit);
    EXPECT_EQ(hero->hitram, c.bit) << p[0];
  }
  // The size is the box's full extent: the hero at x 1000 is 10 from the centre, just half of 20,
  // and shifting the box by 0.5 leaves him outside.
  FVECTOR box = {1010, 0, 0, 1}, size = {20, 10, 10, 0};
  EXPECT_EQ(dvHitCheckPirwenMe3(box, size), 1) << "bounds inclusive";
  box[0] = 1010.5f;
  EXPECT_EQ(dvHitCheckPirwenMe3(box, size), 0);

  FVECTOR pos = {0, 0, 0, 1}, below = {0, 10, 0, 1}, above = {0, -10, 0, 1};
  EXPECT_EQ(dvHitCheckPirwenBossCmn3(pos, above, 10), 1);
  EXPECT_EQ(dvHitCheckPirwenBossCmn2(pos, above, 10), 0) << "above the point";
  EXPECT_EQ(dvHitCheckPirwenBossCmn2(pos, below, 10), 1);
  EXPECT_EQ(dvHitCheckPirwenBossCmn2(pos, below, 9.9f), 0);
}

TEST_F(BossHits, PointAgainstABeam) {
  const struct {
    FVECTOR pnt;
    int hit;
    FVECTOR push;
  } cases[] = {
      {{50, 0, 5, 1}, 1, {0, 0, -1, 0}}, {{50, 0, -10, 1}, 1, {0, 0, 1, 0}},  // exactly the width
      {{50, 0, 10.5f, 1}, 0, {}},        {{-1, 0, 0, 1}, 0, {}},              // behind the start
      {{101, 0, 0, 1}, 0, {}},                                                // past the end
      {{100, 0, 0, 1}, 1, {0, 0, 0, 0}},                                      // on the axis: no horizontal push
  };
  for (const auto& c : cases) {
    // dir is both input and output: a hit replaces it with the unit horizontal push from the point
    // toward the axis, so each case needs a new one. Its length of 2 does not stretch the beam,
    // which still ends at 100.
    FVECTOR pnt = {c.pnt[0], c.pnt[1], c.pnt[2], 1}, start = {0, 0, 0, 1}, dir = {2, 0, 0, 0};
    EXPECT_EQ(dvHitCheckPntLine(pnt, start, dir, 100, 10), c.hit) << pnt[0] << " " << pnt[1] << " " << pnt[2];
    if (!c.hit) continue;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(dir[i], c.push[i], 1e-6f) << i;
  }
}

// me is the cylinder's centre, 40 the radius across x and z, 20 the half height. The rows at the
// very centre differ only in bun0, so the state alone turns them down.
TEST_F(BossHits, CylinderBoundsAndThrownStatesOnly) {
  FVECTOR me = {100, -50, 0, 1};
  const struct {
    float x, y, z;
    int bun0;
    int result;
  } cases[] = {
      {140, -50, 0, BLN_STEP_THROWN, 1},  // exactly at the radius
      {100, -70, 0, BLN_STEP_THROWN, 1},  // exactly the half height above
      {100, -30, 0, BLN_STEP_DOWN, 1},    // and below
      {100, -50, -40, BLN_STEP_DOWN, 1},
      {140.01f, -50, 0, BLN_STEP_THROWN, 0},
      {100, -70.01f, 0, BLN_STEP_THROWN, 0},
      {100, -29.99f, 0, BLN_STEP_THROWN, 0},
      {100, -50, 0, BLN_STEP_START, 0},
      {100, -50, 0, BLN_STEP_FLYBACK, 0},
      {100, -50, 0, BLN_STEP_HELD, 0},
      {100, -50, 0, BLN_STEP_FALL, 0},
      {100, -50, 0, 4, 0},
      {100, -50, 0, BLN_STEP_RISE, 0},
      {100, -50, 0, BLN_STEP_BURST, 0},
      {100, -50, 0, BLN_STEP_ROCKET, 0},
  };
  for (const auto& c : cases) {
    OBJWORK* o = captured(c.x, c.y, c.z, c.bun0);
    EXPECT_EQ(dvHitCheckBalloonCmn(me, 40, 20), c.result) << c.x << " " << c.y << " " << c.z << " bun0 " << c.bun0;
    EXPECT_EQ(ended(o), c.result != 0);
    // A missed enemy would stay in the pool and be found by the next case, so it is given back; a
    // hit has already ended the others.
    if (!ended(o)) UgFreeOBJWORK(o);
  }
}

// The result is 1 for a tested point at x 0 or more and 2 for a negative x. The enemy's x plays no
// part: a point at -1 with the enemy at 5 gives 2.
TEST_F(BossHits, CylinderSideIsTheTestedPointsOwn) {
  const struct {
    float me_x, enemy_x;
    int result;
  } cases[] = {{100, 90, 1}, {100, 110, 1}, {0, -10, 1}, {-100, -90, 2}, {-100, -110, 2}, {-1, 5, 2}};
  for (const auto& c : cases) {
    FVECTOR me = {c.me_x, 0, 0, 1};
    captured(c.enemy_x, 0, 0);
    EXPECT_EQ(dvHitCheckBalloonCmn(me, 40, 20), c.result) << c.me_x << " " << c.enemy_x;
  }
}

TEST_F(BossHits, OneEnemyEndedPerCallInPoolOrder) {
  FVECTOR me = {0, 0, 0, 1};
  OBJWORK* first = captured(10, 0, 0);
  OBJWORK* second = captured(-10, 0, 0);
  // Both enemies are 10 away, so distance cannot decide; the expectations below rest on the first
  // one lying earlier in the pool.
  ASSERT_LT(first, second);
  EXPECT_EQ(dvHitCheckBalloonCmn(me, 40, 20), 1);
  EXPECT_TRUE(ended(first));
  EXPECT_FALSE(ended(second));
  EXPECT_EQ(dvHitCheckBalloonCmn(me, 40, 20), 1);
  EXPECT_TRUE(ended(second));
  EXPECT_EQ(dvHitCheckBalloonCmn(me, 40, 20), 0);
}

TEST_F(BossHits, SpheresByKind) {
  FVECTOR me = {0, -50, 0, 1};
  OBJWORK* edge = captured(0, -50, 30);  // exactly the radius: strict, no hit
  OBJWORK* slide = captured(0, -50, 10, BLN_STEP_DOWN, BLN_TYPE_SLIDE);
  OBJWORK* held_one = captured(0, -50, 0, BLN_STEP_HELD);
  EXPECT_EQ(dvHitCheckBalloonCmn2(me, 30), 0);
  EXPECT_FALSE(ended(edge));
  EXPECT_FALSE(ended(slide)) << "the second kind is not the ordinary one";
  EXPECT_FALSE(ended(held_one));
  EXPECT_EQ(dvHitCheckBalloonCmn2(me, 30.01f), 1);
  EXPECT_TRUE(ended(edge));
  EXPECT_EQ(dvHitCheckBalloonCmn3(me, 30), 1);
  EXPECT_TRUE(ended(slide));
  EXPECT_EQ(dvHitCheckBalloonCmn3(me, 30), 0);
  EXPECT_FALSE(ended(held_one));
}

TEST_F(BossHits, BossStageCapturedEnemiesAreFoundNotEnded) {
  FVECTOR me = {0, 0, 0, 1};
  OBJWORK* far = dvGetObjworkMem(0);
  far->stat0 = DV_FAMILY;
  far->stat1 = dvZAKO_BALLOON;
  set(far->posi, 0, 0, 50);
  // Nearer than the captured one and of the same family, so it would be returned if stat1 were not
  // compared.
  OBJWORK* other = dvGetObjworkMem(0);
  other->stat0 = DV_FAMILY;
  other->stat1 = dvB7_BIT;
  set(other->posi, 0, 0, 0);
  EXPECT_EQ(dvHitCheckBalloonCmn4(me, 50), nullptr) << "strict";
  EXPECT_EQ(dvHitCheckBalloonCmn4(me, 51), far);
  EXPECT_EQ(far->stat0, DV_FAMILY);
  EXPECT_EQ(captured(0, 0, 0)->stat0, BLN_FAMILY);
  EXPECT_EQ(dvHitCheckBalloonCmn4(me, 51), far) << "family 2 is not looked at";
}

TEST_F(BossHits, ClearingTheStageSparesTheSpawners) {
  OBJWORK* walker = enemy(1, 500);
  OBJWORK* spawner = enemy(1, 600);
  // This stat1 value spares a family 3 record from the clearing; 0x2001 below does not.
  spawner->stat1 = 0x1000;
  OBJWORK* gimmick = enemy(1, 700);
  gimmick->stat1 = 0x2001;
  OBJWORK* thrown_one = captured(800, 0, 0);
  EXPECT_EQ(dvDeleteZakoCmn(), 0);
  // Ended: a freed record may already serve a later burst's effects.
  EXPECT_NE(walker->stat0, 3);
  EXPECT_NE(gimmick->stat0, 3);
  EXPECT_EQ(spawner->stat0, 3);
  EXPECT_EQ(thrown_one->stat0, BLN_FAMILY) << "family 3 only";
}

TEST_F(BossHits, CameraRecordSwitchedOnce) {
  // The caller's memory of the record last set. At -1 it matches no number used here, so the first
  // call switches; repeats of the same number leave the camera alone until a different one comes.
  int cam_now = -1;
  ViCon.tblcnt = 0;
  GameGbl.cam.mode = 0;
  dvCamControl3(nullptr, 3, &cam_now);
  EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_BOSS);
  EXPECT_EQ(ViCon.tblcnt, 3u);
  EXPECT_EQ(cam_now, 3);
  // Anything that changes the camera after the switch stays.
  GameGbl.cam.mode = 0;
  ViCon.tblcnt = 7;
  for (int i = 0; i < 5; ++i) dvCamControl3(nullptr, 3, &cam_now);
  EXPECT_EQ(GameGbl.cam.mode, 0);
  EXPECT_EQ(ViCon.tblcnt, 7u);
  dvCamControl3(nullptr, 4, &cam_now);
  EXPECT_EQ(ViCon.tblcnt, 4u);
  EXPECT_EQ(cam_now, 4);
}

}  // namespace
