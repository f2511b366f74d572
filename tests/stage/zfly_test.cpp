/*
 * Runs the two flying enemy jobs, Z_Fly00 on a world path and Z_Fly01 on a circle along a route,
 * and checks their motion, hovering, gravity and bumper. A test first calls world() or circle(),
 * which fills a table row and sets stat1 to match; step() then picks the job from stat1. Both row
 * types lie over the same block, so only one can be in use at a time. The last test needs no flyer
 * and checks the angle helpers alone.
 */
#include "stage/zfly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "stage/ugsub.h"
#include "stage/ugzmot.h"
#include "tests/stage/kind_fixture.h"
#include "tests/stage/zako_fixture.h"

namespace {

using testutil::ZakoStage;

// Whole units, used both as the distance on route 0 and as world x, which agree because that route
// runs along x.
constexpr int kAt = 5000;

struct Flyer : ZakoStage {
  void SetUp() override {
    ZakoStage::SetUp();
    ZAKODataBuffp = nullptr;
    o = testutil::kind_object(9, 0x801, kAt);
    o->posi[0] = kAt;
    o->posi[1] = -100.0f;
    rows = testutil::cleared_block<u8>();
    hero_at(0, kAt - 1500);
  }
  // The table pointers are dropped so that no later test reads a row left by this one.
  void TearDown() override {
    tekidata.zako_fly00 = nullptr;
    tekidata.zako_fly01 = nullptr;
    ZakoStage::TearDown();
  }
  ZAKO_WORK3* w() const { return static_cast<ZAKO_WORK3*>(o->Work.get()); }
  // A straight world path 300 ahead and 80 up.
  ZAKO_FLY00* world(s32 time, s32 wait, float pw = 1.0f) {
    // Negative y is up, so -180 is 80 above the flyer's -100. pw selects the gravity: 1 gives a
    // gspd of 1, and 0 gives -1 with the flyer turned over.
    auto* r = reinterpret_cast<ZAKO_FLY00*>(rows);
    r->zgene.herootno = -1;
    r->posi[0] = kAt + 300;
    r->posi[1] = -180;
    r->posi[3] = pw;
    r->time = time;
    r->wait = wait;
    tekidata.zako_fly00 = r;
    o->stat1 = 0x801;
    w()->tekipic = 7;
    return r;
  }
  // A vertical circle on route 0 toward 5100.
  ZAKO_FLY01* circle(int species) {
    auto* r = reinterpret_cast<ZAKO_FLY01*>(rows);
    r->zgene.herootno = -1;
    r->rno = 0;
    r->mcn = kAt + 100;
    r->ofs = -100;
    r->dummy = 1;
    r->time = 60;
    r->type = 1;
    tekidata.zako_fly01 = r;
    o->stat1 = 0x802;
    w()->tekipic = static_cast<s16>(species);
    return r;
  }
  std::string step(int n = 1) {
    return console([&] {
      for (int i = 0; i < n; ++i) (o->stat1 == 0x801 ? Z_Fly00 : Z_Fly01)(o);
    });
  }

  OBJWORK* o = nullptr;
  u8* rows = nullptr;
};

TEST_F(Flyer, HoversFourWaitFramesAtEachEndOnlyWithAWait) {
  for (const s32 wait : {0, 5}) {
    SetUp();
    world(40, wait);
    step(2);
    ASSERT_EQ(o->bun0, ZF_PATH) << wait;
    int hover = 0, episodes = 0, run = 0;
    for (int i = 0; i < 400; ++i) {
      step();
      if (o->bun0 == ZF_HOVER) {
        ++run;
      } else if (run) {
        // Checked when a hover ends, so one still open after the last frame is not judged. A wait
        // of 5 must give runs of exactly 20 frames.
        EXPECT_EQ(run, 4 * wait) << wait;
        ++episodes;
        hover += run;
        run = 0;
      }
    }
    if (wait == 0) EXPECT_EQ(hover, 0);
    if (wait == 5) EXPECT_GE(episodes, 4);
  }
}

TEST_F(Flyer, AStraightPathRunsBetweenItsTwoEnds) {
  ZAKO_FLY00* r = world(40, 0);
  step(2);
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 160; ++i) {
    step();
    lo = std::min(lo, o->posi[0]);
    hi = std::max(hi, o->posi[0]);
  }
  EXPECT_NEAR(hi, r->posi[0], 0.5f);
  // The far end mirrors the near one about kAt: 10000 - 5300 = 4700.
  EXPECT_NEAR(lo, 2 * kAt - r->posi[0], 0.5f) << "about its start, as far back";
}

TEST_F(Flyer, UpwardGravitySwapsRiseAndFallAndTurnsItOver) {
  int seen[2] = {0, 0};
  for (const float pw : {1.0f, 0.0f}) {
    SetUp();
    world(40, 0, pw);
    step(2);
    step(5);  // sinking: the path runs first away from its end
    // Slot 0 holds normal gravity and slot 1 upward gravity. The same stretch of path must give
    // motion 0x12 in one and 0x13 in the other, as falling and rising change places.
    seen[pw > 0.0f ? 0 : 1] = UgGetMotStat(reinterpret_cast<ZAKO_WORK*>(w()));
    EXPECT_FLOAT_EQ(w()->gspd, pw > 0.0f ? 1.0f : -1.0f);
    EXPECT_FLOAT_EQ(o->rot[2], pw > 0.0f ? 0.0f : UG_PI);
  }
  EXPECT_EQ(seen[0], 0x12);
  EXPECT_EQ(seen[1], 0x13);
}

TEST_F(Flyer, ATimeOfZeroIsOneFrame) {
  world(0, 0);
  step(30);
  // A division by the zero time would show up here as an infinite or NaN position.
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isfinite(o->posi[k])) << k;
  EXPECT_LT(w()->count, 4);
}

TEST_F(Flyer, TheBumperPushesTheHeroOnceUntilItsSpeedHasDecayed) {
  circle(41);
  step();
  ASSERT_EQ(o->bun0, ZF_STOP);
  step();
  // The hero where the flyer comes down.
  for (int i = 0; i < 300 && o->bun1 == 0; ++i) {
    // The hero follows 10 units short of the flyer and 40 below it, since positive y is down,
    // until bun1 reports the contact.
    hero_at(0, UgObjMcn(o) / 4096 - 10, o->posi[1] + 40.0f);
    step();
  }
  ASSERT_EQ(o->bun1, 1);
  EXPECT_EQ(UgGetMotStat(reinterpret_cast<ZAKO_WORK*>(w())), 0x1c);
  const float bump = o->freg6;
  EXPECT_NE(bump, 0.0f);
  // Frames until a speed divided by 1.15 each frame falls to 1: a bump of 8 would take 15, as ln 8
  // / ln 1.15 is about 14.9. The check below allows one frame either side of expect + 1.
  const int expect = static_cast<int>(std::ceil(std::log(std::fabs(bump)) / std::log(1.15f)));
  int frames = 0;
  float last = std::fabs(bump);
  while (o->bun1 == 1 && frames < 300) {
    hero_at(0, UgObjMcn(o) / 4096 - 10, o->posi[1] + 40.0f);  // still in contact
    step();
    // A new push would raise the magnitude again, so it may only shrink while contact lasts.
    EXPECT_LE(std::fabs(o->freg6), last) << "no second bump";
    last = std::fabs(o->freg6);
    ++frames;
  }
  EXPECT_NEAR(frames, expect + 1, 1);
  EXPECT_EQ(o->bun1, 0);
  EXPECT_EQ(testutil::zako_hero_work.miexspd, static_cast<s32>(o->freg6));
}

TEST_F(Flyer, AVerticalCircleStartsOnItAndSpansTheRoute) {
  circle(7);
  step();
  EXPECT_EQ(w()->count, 1) << "one circle step at once";
  step();
  float lo = 1e9f, hi = -1e9f, top = 1e9f, bottom = -1e9f;
  for (int i = 0; i < 240; ++i) {
    step();
    lo = std::min(lo, o->posi[0]);
    hi = std::max(hi, o->posi[0]);
    top = std::min(top, o->posi[1]);
    bottom = std::max(bottom, o->posi[1]);
  }
  // Both spans are the diameter, twice the 100 units between kAt and the row's mcn.
  EXPECT_NEAR(hi - lo, 200.0f, 1.0f);
  EXPECT_NEAR(bottom - top, 200.0f, 1.0f);
}

TEST(FlyerAngles, WrapsRejectNonFiniteValues) {
  EXPECT_FLOAT_EQ(UgAngWrapF(std::numeric_limits<float>::quiet_NaN()), 0.0f);
  EXPECT_FLOAT_EQ(UgAngWrapF(std::numeric_limits<float>::infinity()), 0.0f);
  EXPECT_FLOAT_EQ(UgAngWrapF(4.0f), 4.0f - UG_PI2);
  // The second angle is moved by a full turn to lie nearest the first: from 3 to about 3.283 is a
  // step of 0.283, where going to -3 would be 6 the other way.
  EXPECT_FLOAT_EQ(complementRad(3.0f, -3.0f), -3.0f + UG_PI2);
  EXPECT_FLOAT_EQ(complementRad(0.0f, 1.0f), 1.0f);
}

}  // namespace
